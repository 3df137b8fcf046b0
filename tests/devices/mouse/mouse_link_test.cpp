// The mouse's layout, settings record, key table and profile written to and
// read from the simulated mouse through the real HID path, on its cable and
// through its receiver.
#include "devices/mouse/mouse_key_table.h"
#include "devices/mouse/mouse_layout.h"
#include "devices/mouse/mouse_profile_write.h"
#include "devices/mouse/mouse_settings_record.h"
#include "hid/hid_catalogue.h"
#include "keys/function_types.h"
#include "profiles/json_file.h"
#include "profiles/mouse_profile_data.h"
#include "protocol/command_codes.h"
#include "protocol/device_link.h"
#include "sim/sim_faults.h"
#include "sim/sim_model.h"
#include "tests/devices/device_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace q31::test {
namespace {

using namespace q31::devices;

// The simulated mouse's factory key count, read back as the layout's keyCount.
constexpr int kSimKeyCount = 11;

// The button the simulated mouse keeps at each slot, from its factory key map.
constexpr std::array<int, kSimKeyCount> kButtonAtSlot = {0, 1, 2, 4, 3, 5, 6, 7, 10, 9, 8};

// Copies from[begin, end) into a byte vector; both ends must lie within from.
std::vector<std::uint8_t> Bytes(const auto& from, std::size_t begin, std::size_t end)
{
    return {from.begin() + begin, from.begin() + end};
}

// The data folder's models with the mouse cut down to its first keyCount slots.
std::vector<sim::SimModel> ModelsWithMouseSlots(std::size_t keyCount)
{
    // A load error is thrown, so the fixture constructor that uses these models fails.
    QString error;
    auto models = sim::LoadSimModels(sim::SimModelFolder(), &error);
    if (!models)
        throw std::runtime_error(error.toStdString());
    for (sim::SimModel& model : *models) {
        if (model.name != "mouse")
            continue;
        // Each slot takes three key-map bytes, so keyCount slots need 3 × keyCount bytes. The
        // device info is set to report the same count.
        model.factoryMemory[sim::Region::KeyMap].resize(3 * keyCount);
        model.factoryMemory[sim::Region::DeviceInfo][sim::kKeyCountInfoByte] = std::uint8_t(keyCount);
    }
    return *models;
}

class MouseLinkTest : public ::testing::TestWithParam<std::uint16_t> {
protected:
    // Each test runs once with the cable product code and once with the receiver one.
    void SetUp() override { ASSERT_TRUE(bus.Connect(link, "mouse", GetParam())); }

    bool ThroughReceiver() const { return GetParam() == MouseReceiver; }

    std::vector<std::uint8_t> Memory(sim::Region region) const { return *bus.hub->Dump("mouse", region); }

    // The commands sent, without the online queries: through the receiver
    // each command (its first report) follows one, on the cable none is sent.
    std::vector<int> Commands()
    {
        // Each entry is one report's command code, so a command sent in several reports repeats.
        const std::vector<int> sent = bus.TakeCommands();
        std::vector<int> commands;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i] == kCmdQueryReceiverLink)
                continue;
            // A later report of the same command repeats the previous entry. Through the receiver,
            // only a command's first report has to follow an online query.
            const bool nextReport = i > 0 && sent[i - 1] == sent[i];
            if (ThroughReceiver()) {
                EXPECT_TRUE(nextReport || (i > 0 && sent[i - 1] == kCmdQueryReceiverLink)) << "report " << i;
            }
            commands.push_back(sent[i]);
        }
        if (!ThroughReceiver()) {
            // On the cable no online query should ever go out.
            EXPECT_EQ(std::count(sent.begin(), sent.end(), kCmdQueryReceiverLink), 0);
        }
        return commands;
    }

    void ExpectBracketsClosed() const
    {
        // Every bracket begun must also be ended, and none may be left open, even when an
        // operation fails.
        const auto brackets = bus.hub->Brackets("mouse");
        EXPECT_FALSE(brackets->open);
        EXPECT_EQ(brackets->begun, brackets->ended);
    }

    SimBus bus;
    CDeviceLink link;
};

TEST_P(MouseLinkTest, TheLayoutFindsEveryButtonAndTheDpiLimits)
{
    // One layout read fills keyCount, the button-to-slot map, the DPI limits and the raw key map,
    // all inside one configuration bracket.
    const MouseLayoutRead read = ReadMouseLayout(link);
    ASSERT_EQ(read.result, kResultSuccess);
    EXPECT_EQ(read.keyCount, kSimKeyCount);
    for (int slot = 0; slot < kSimKeyCount; ++slot)
        EXPECT_EQ(read.buttonSlots[kButtonAtSlot[slot]], slot) << slot;
    EXPECT_EQ(read.dpi, (DpiLimits{100, 153, 200, kCoarseStepSensor}));
    EXPECT_EQ(Bytes(read.keyMap, 0, 3 * kSimKeyCount), Memory(sim::Region::KeyMap));
    const std::vector<int> commands = Commands();
    EXPECT_EQ(commands.front(), kCmdBeginConfig);
    EXPECT_EQ(commands.back(), kCmdEndConfig);
    EXPECT_NE(std::find(commands.begin(), commands.end(), kCmdReadKeyMap), commands.end());
    ExpectBracketsClosed();
}

TEST_P(MouseLinkTest, AFailingLayoutReadGivesItsCodeAndClosesTheBracket)
{
    // The mouse answers one key-map read with StatusFE.
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFE;
    fault.command = kCmdReadKeyMap;
    ASSERT_EQ(bus.hub->AddFault("mouse", fault), "");
    const MouseLayoutRead read = ReadMouseLayout(link);
    EXPECT_EQ(read.result, kResultStatusFE);
    // A failed read assigns no button a slot, yet the end-of-configuration command still goes out.
    EXPECT_TRUE(std::ranges::all_of(read.buttonSlots, [](int slot) { return slot == kNoSlot; }));
    EXPECT_EQ(Commands().back(), kCmdEndConfig);
    ExpectBracketsClosed();
}

TEST_P(MouseLinkTest, TheSettingsRecordLandsInItsProfilePageAndReadsBack)
{
    MouseSettings settings;
    settings.light = {2, 3, 1, 0, 1, 9, 8, 7};
    settings.system[2] = PackWord(3, 3);
    settings.currentStage = 1;
    settings.stages = {{1, 0, 10, 10, 255, 0, 0}};
    const MouseSettingsRecord record = PackMouseSettings(settings, {0x30, 0x31, 0x32}, 0, 1, {1920, 1080});
    const std::vector<std::uint8_t> before = Memory(sim::Region::Parameters);
    // Profile 2 of the 128-byte pages starts at byte 256 of the parameter memory.
    ASSERT_EQ(WriteMouseSettings(link, record, 2), kResultSuccess);
    // Through the receiver the settings go out in three write reports, and on the cable in two,
    // each inside one begin/end pair.
    EXPECT_EQ(Commands(), ThroughReceiver()
                              ? (std::vector<int>{kCmdBeginConfig, kCmdWriteParams, kCmdWriteParams, kCmdWriteParams,
                                                  kCmdEndConfig})
                              : (std::vector<int>{kCmdBeginConfig, kCmdWriteParams, kCmdWriteParams, kCmdEndConfig}));
    const std::vector<std::uint8_t> after = Memory(sim::Region::Parameters);
    EXPECT_EQ(Bytes(after, 256, 256 + kMouseSettingsWriteSize), Bytes(record, 0, kMouseSettingsWriteSize));
    // Bytes 66 to 127 of the page are the mouse's own.
    const std::size_t ownBytes = 256 + kMouseSettingsWriteSize;
    EXPECT_EQ(Bytes(after, ownBytes, 256 + 128), Bytes(before, ownBytes, 256 + 128));
    // The pages of the other profiles stay unchanged.
    EXPECT_EQ(Bytes(after, 0, 256), Bytes(before, 0, 256));
    ExpectBracketsClosed();

    // The fetch reads whichever profile the mouse reports as current, so the mouse is switched to
    // profile 2 first.
    ASSERT_EQ(bus.hub->SwitchProfile("mouse", 2), "");
    const MouseSettingsFetch fetch = ReadMouseSettings(link);
    ASSERT_EQ(fetch.result, kResultSuccess);
    EXPECT_EQ(fetch.currentProfile, 2);
    // Byte 0 is compared with the mouse's memory only; bytes 1 onward must also match what was
    // packed.
    EXPECT_EQ(Bytes(fetch.record, 1, kMouseSettingsWriteSize), Bytes(record, 1, kMouseSettingsWriteSize));
    EXPECT_EQ(Bytes(fetch.record, 0, kMouseSettingsRecordSize), Bytes(after, 256, 256 + kMouseSettingsRecordSize));
}

TEST_P(MouseLinkTest, AProfilePastTheParameterMemoryIsRefused)
{
    // A profile at or past kMouseProfiles, or a negative one, is refused before anything is sent.
    EXPECT_EQ(WriteMouseSettings(link, {}, kMouseProfiles), kResultWriteFailed);
    EXPECT_EQ(WriteMouseSettings(link, {}, -1), kResultWriteFailed);
    EXPECT_TRUE(Commands().empty());

    // The mouse names a profile it has no page for: its record is not asked for.
    ASSERT_EQ(bus.hub->SwitchProfile("mouse", kMouseProfiles), "");
    // Only the parameter read goes out: it names the current profile, and no page read follows for
    // a profile past the memory.
    EXPECT_EQ(ReadMouseSettings(link).result, kResultNoReply);
    EXPECT_EQ(Commands(), (std::vector<int>{kCmdReadParams}));
}

TEST_P(MouseLinkTest, TheKeyTableGoesToBankZeroOnly)
{
    const MouseLayoutRead read = ReadMouseLayout(link);
    ASSERT_EQ(read.result, kResultSuccess);
    Commands();
    KeyMapImage block = read.keyMap;
    // Slot 2's first byte becomes kMacro, so the block differs from what the mouse holds.
    block[3 * 2] = keys::kMacro;
    // Any bank but 0 is refused, and nothing is sent.
    EXPECT_EQ(WriteMouseKeyTable(link, block, 1), kResultBadBank);
    EXPECT_TRUE(Commands().empty());

    ASSERT_EQ(WriteMouseKeyTable(link, block, 0), kResultSuccess);
    // Only the first 3 × 11 bytes of the block reach the mouse, matching its key count. The write
    // also reads the device info inside the bracket.
    EXPECT_EQ(Memory(sim::Region::KeyMap), Bytes(block, 0, 3 * kSimKeyCount));
    const std::vector<int> commands = Commands();
    EXPECT_EQ(commands.front(), kCmdBeginConfig);
    EXPECT_NE(std::find(commands.begin(), commands.end(), kCmdReadDeviceInfo), commands.end());
    EXPECT_EQ(commands.back(), kCmdEndConfig);
    ExpectBracketsClosed();
}

TEST_P(MouseLinkTest, AClosedLinkSendsNothing)
{
    // With the link closed, every operation returns NoReply and not one report goes out.
    link.SetOpen(false);
    EXPECT_EQ(ReadMouseLayout(link).result, kResultNoReply);
    EXPECT_EQ(WriteMouseSettings(link, {}, 0), kResultNoReply);
    EXPECT_EQ(ReadMouseSettings(link).result, kResultNoReply);
    EXPECT_EQ(WriteMouseKeyTable(link, {}, 0), kResultNoReply);
    MouseLayoutRead unknown;
    EXPECT_EQ(WriteMouseProfile(link, unknown, {}, std::nullopt).result, kResultNoReply);
    EXPECT_TRUE(bus.TakeCommands().empty());
}

// Test names end in Cable or Receiver, chosen by product code.
INSTANTIATE_TEST_SUITE_P(CableAndReceiver, MouseLinkTest, ::testing::Values(Mouse, MouseReceiver),
                         [](const auto& info) { return info.param == Mouse ? "Cable" : "Receiver"; });

class UnreachableMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mouse is reached through its receiver but reported unreachable, and the traffic from
        // connecting is cleared.
        ASSERT_TRUE(bus.Connect(link, "mouse", MouseReceiver));
        ASSERT_EQ(bus.hub->SetReachable("mouse", false), "");
        bus.TakeCommands();
    }

    // Nothing but the one online query went out.
    void ExpectOnlyTheQuery()
    {
        // One query goes out per operation, and the operation stops on its reply.
        EXPECT_EQ(bus.TakeCommands(), (std::vector<int>{kCmdQueryReceiverLink}));
    }

    SimBus bus;
    CDeviceLink link;
};

TEST_F(UnreachableMouseTest, EveryOperationStopsAfterTheQuery)
{
    EXPECT_EQ(ReadMouseLayout(link).result, kResultUnreachable);
    ExpectOnlyTheQuery();
    EXPECT_EQ(WriteMouseSettings(link, {}, 0), kResultUnreachable);
    ExpectOnlyTheQuery();
    EXPECT_EQ(ReadMouseSettings(link).result, kResultUnreachable);
    ExpectOnlyTheQuery();
    EXPECT_EQ(WriteMouseKeyTable(link, {}, 0), kResultUnreachable);
    ExpectOnlyTheQuery();
    // Nothing is known of the mouse: the profile needs its layout, and asks for it first.
    MouseLayoutRead unknown;
    const MouseProfileWriteResult written = WriteMouseProfile(link, unknown, {}, std::nullopt);
    EXPECT_EQ(written.result, kResultUnreachable);
    EXPECT_EQ(written.missing, DeviceRead::KeyLayout);
    ExpectOnlyTheQuery();
}

class MouseProfileWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.Connect(link, "mouse", Mouse));
        // Every write in these tests uses this cable layout. Each button starts with its factory
        // code as both of its function codes.
        layout = ReadMouseLayout(link);
        ASSERT_EQ(layout.result, kResultSuccess);
        for (int button = 0; button < kMouseButtons; ++button) {
            const FunctionCode factory = MouseButtonTable()[button].factory;
            image.keys.push_back({std::uint16_t(button), factory, factory});
        }
        bus.TakeCommands();
    }

    void WriteMacros(int count)
    {
        const macros::MacroFolder folder(QString::fromStdString(macroFolder.Path()));
        std::vector<macros::MacroEntry> list;
        for (int macro = 0; macro < count; ++macro) {
            const QString guid = QStringLiteral("m%1").arg(macro);
            Json::Value event(Json::objectValue);
            event["Action"] = "down";
            event["Type"] = 1;
            event["Button"] = macro;
            event["Delay"] = "10";
            Json::Value document(Json::objectValue);
            document["Events"].append(event);
            ASSERT_TRUE(folder.WriteMacroDocument(guid, document));
            list.push_back({guid, guid});
        }
        ASSERT_TRUE(folder.WriteList(list));
    }

    MouseProfileWriteResult Write()
    {
        // Each write here passes the macro folder, while the layout tests pass none.
        return WriteMouseProfile(link, layout, image, macros::MacroFolder(QString::fromStdString(macroFolder.Path())));
    }

    std::vector<std::uint8_t> Memory(sim::Region region) const { return *bus.hub->Dump("mouse", region); }

    SimBus bus;
    CDeviceLink link;
    MouseLayoutRead layout;
    MouseProfileImage image;
    TempFolder macroFolder;
};

TEST_F(MouseProfileWriteTest, SettingsMacrosAndKeyTableGoInThatOrder)
{
    // Eight macros are written, so macro 7 exists.
    WriteMacros(8);
    image.keys[3].current = {keys::kMacro, 7, 0};  // forward, at slot 4
    image.keys[4].current = {keys::kMacro, 2, 0};  // back, at slot 3
    image.settings[1] = 0x42;
    const MouseProfileWriteResult written = Write();
    // A result of 0 in macros means every macro the buttons refer to went out.
    EXPECT_EQ(written.result, kResultSuccess);
    EXPECT_EQ(written.macros, 0);
    const std::vector<int> commands = bus.TakeCommands();
    const auto at = [&](int command) { return std::find(commands.begin(), commands.end(), command); };
    // The settings go first, then the macro block, then the key table.
    EXPECT_LT(at(kCmdWriteParams), at(kCmdWriteMacros));
    EXPECT_LT(at(kCmdWriteMacros), at(kCmdWriteKeyMap));
    EXPECT_NE(at(kCmdWriteKeyMap), commands.end());

    EXPECT_EQ(Memory(sim::Region::Parameters)[1], 0x42);
    const std::vector<std::uint8_t> macros = Memory(sim::Region::Macros);
    EXPECT_EQ(Bytes(macros, 0, 6), (std::vector<std::uint8_t>{0xAA, 0x55, 36, 0, 2, 0}));
    // Macros are numbered by their place in the block, in button order: forward's macro 7 takes
    // slot 0 and back's macro 2 takes slot 1. The key map names those slot numbers, not the macro
    // numbers.
    EXPECT_EQ(macros[16 + 4 + 4 + 3], 7);  // slot 0 holds macro 7
    const std::vector<std::uint8_t> keyMap = Memory(sim::Region::KeyMap);
    EXPECT_EQ(Bytes(keyMap, 3 * 4, 3 * 4 + 2), (std::vector<std::uint8_t>{keys::kMacro, 0}));
    EXPECT_EQ(Bytes(keyMap, 3 * 3, 3 * 3 + 2), (std::vector<std::uint8_t>{keys::kMacro, 1}));
    EXPECT_FALSE(bus.hub->Brackets("mouse")->open);
}

TEST_F(MouseProfileWriteTest, NothingIsBuiltOnALayoutThatWasNeverRead)
{
    // Nothing read yet: no button has a slot, so none can be written over slot 0.
    const MouseLayoutRead unknown;
    EXPECT_FALSE(unknown.Known());
    for (const std::uint8_t slot : unknown.buttonSlots)
        EXPECT_EQ(slot, kNoSlot);
    EXPECT_EQ(BuildMouseKeyTable(layout.keyMap, unknown.buttonSlots, image.keys, 0).block, layout.keyMap);

    const auto keyMapBefore = Memory(sim::Region::KeyMap);
    const auto parametersBefore = Memory(sim::Region::Parameters);
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFF;
    fault.command = kCmdReadKeyMap;
    fault.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("mouse", fault), "");
    // The layout is reset to unread, so each write must read it again, and that read always fails
    // with StatusFF.
    layout = MouseLayoutRead{};
    image.keys[0].current = {keys::kKeyboardKey, 0, 0x29};
    for (const auto& write : std::vector<std::function<MouseProfileWriteResult()>>{
             [&] { return Write(); },
             [&] { return WriteMouseKeys(link, layout, image.keys, std::nullopt); },
             [&] { return WriteMouseKeyTableOf(link, layout, image.keys, 0, 0); }}) {
        // Each of the three writes reports the failed read's code and that it lacked the key
        // layout.
        const MouseProfileWriteResult written = write();
        EXPECT_EQ(written.result, kResultStatusFF);
        EXPECT_EQ(written.missing, DeviceRead::KeyLayout);
    }
    // The stage write needs the DPI limits from the same read, and reports those as missing
    // instead.
    EXPECT_EQ(WriteMouseStages(link, layout, image.settings, 0).missing, DeviceRead::DpiLimits);
    const std::vector<int> commands = bus.TakeCommands();
    // No write command reaches the mouse, and both memories stay unchanged.
    for (const int command : {kCmdWriteParams, kCmdWriteMacros, kCmdWriteKeyMap})
        EXPECT_EQ(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    EXPECT_EQ(Memory(sim::Region::KeyMap), keyMapBefore);
    EXPECT_EQ(Memory(sim::Region::Parameters), parametersBefore);
}

TEST_F(MouseProfileWriteTest, StageIndicesPastTheMousesRangeAreHeldWithinIt)
{
    // Stage 0's X index 900, far past the simulated mouse's highest index 153.
    image.settings[14] = 1;
    image.settings[16] = 0x84;
    image.settings[17] = 0x03;
    ASSERT_EQ(Write().result, kResultSuccess);
    const std::vector<std::uint8_t> parameters = Memory(sim::Region::Parameters);
    // Index 900 is clamped to 153 and stored low byte first as 153, 0.
    EXPECT_EQ(parameters[16], 153);
    EXPECT_EQ(parameters[17], 0);
}

TEST_F(MouseProfileWriteTest, AMacroBlockThatDoesNotFitIsReportedAndItsButtonsGetTheirDefaults)
{
    WriteMacros(1);
    const macros::MacroFolder folder(QString::fromStdString(macroFolder.Path()));
    Json::Value document(Json::objectValue);
    Json::Value event(Json::objectValue);
    event["Action"] = "down";
    event["Type"] = 1;
    event["Button"] = 4;
    event["Delay"] = "1";
    // 2000 events make the macro document too large for the block.
    for (int i = 0; i < 2000; ++i)
        document["Events"].append(event);
    ASSERT_TRUE(folder.WriteMacroDocument(QStringLiteral("m0"), document));
    image.keys[2].current = {keys::kMacro, 0, 0};
    const MouseProfileWriteResult written = Write();
    EXPECT_EQ(written.result, kResultSuccess);
    // The write still succeeds, but macros counts what was left out, and no macro block is sent.
    EXPECT_GT(written.macros, 0);
    const std::vector<int> commands = bus.TakeCommands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), kCmdWriteMacros), commands.end());
    // Slot 0 of the block the mouse holds is another macro: the middle button is the middle button again.
    EXPECT_EQ(Bytes(Memory(sim::Region::KeyMap), 3 * 2, 3 * 2 + 3), (std::vector<std::uint8_t>{0x10, 0x04, 0x00}));
    // revertedKeys names button 2, the button whose macro was left out.
    EXPECT_EQ(written.revertedKeys, (std::vector<std::uint16_t>{2}));
}

TEST_F(MouseProfileWriteTest, AFailingStepEndsTheSequenceWithItsCode)
{
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFF;
    fault.command = kCmdWriteParams;
    ASSERT_EQ(bus.hub->AddFault("mouse", fault), "");
    // The settings write fails, so the key table is never sent, yet the bracket is still closed.
    EXPECT_EQ(Write().result, kResultStatusFF);
    const std::vector<int> commands = bus.TakeCommands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), kCmdWriteKeyMap), commands.end());
    EXPECT_FALSE(bus.hub->Brackets("mouse")->open);
}

TEST_F(MouseProfileWriteTest, TheImageComesFromTheProfileDocument)
{
    Json::Value section(Json::objectValue);
    section["LightInfo"]["SelectItem"] = 1;
    section["LightInfo"]["Speed"] = 1;
    section["ReportStages"]["StageActive"] = 3;
    section["SystemStages"]["WheelScorlllinse"] = 3;
    section["DPIStages"]["StageActive"] = 1;
    Json::Value stage(Json::objectValue);
    stage["StageActive"] = 1;
    stage["StageDPIX"] = 20;
    section["DPIStages"]["StageDPIs"].append(stage);
    Json::Value correction(Json::objectValue);
    correction["CorrectSelect"] = 1;
    correction["CorrectMinSq"] = 6;
    correction["CorrectPixThresh"] = 9;
    section["CorrectInfo"].append(correction);
    Json::Value key(Json::objectValue);
    key["Assignment"] = 0x100200;
    key["DefaultAssignment"] = 0x100100;
    section["KeyList"].append(key);
    Json::Value document(Json::objectValue);
    document["Device"].append(section);
    const QString path = QString::fromStdString(macroFolder.Path() + "/profile.Json");
    ASSERT_TRUE(WriteJsonFile(path, document));
    CMouseProfiledata profile;
    ASSERT_FALSE(profile.LoadDeviceSection(path).isNull());

    // Builds the image from the document, two light values and the screen size.
    const MouseProfileImage read = MouseProfileImageOf(profile, {0x50, 0x51}, {1920, 1080});
    EXPECT_EQ(read.settings[0], 0);
    // Byte 1 takes 0x51, the second of the two light values passed, and byte 0 is 0.
    EXPECT_EQ(read.settings[1], 0x51);
    EXPECT_EQ(read.settings[3], 3);
    // The wheel setting 3 lands in byte 11, and the active DPI stage 1 in byte 12.
    EXPECT_EQ(read.settings[11], 3);
    EXPECT_EQ(read.settings[12], 1);
    // Stage 0 is enabled with X index 20, stored low byte first. Bytes 23 to 58 stay zero, since
    // the document gives no other stage.
    EXPECT_EQ(Bytes(read.settings, 14, 18), (std::vector<std::uint8_t>{1, 0, 20, 0}));
    EXPECT_EQ(Bytes(read.settings, 23, 59), std::vector<std::uint8_t>(36, 0));
    EXPECT_EQ(read.settings[59], 1);
    // Bytes 60 to 63 hold the screen size low byte first, 1920 as 0x80 0x07 and 1080 as 0x38 0x04.
    // The correction values 6 and 9 follow.
    EXPECT_EQ(Bytes(read.settings, 60, 66), (std::vector<std::uint8_t>{0x80, 0x07, 0x38, 0x04, 6, 9}));
    ASSERT_EQ(read.keys.size(), 1u);
    // The assignment 0x100200 splits from its high byte down into 0x10, 0x02, 0x00.
    EXPECT_EQ(read.keys[0].current, (FunctionCode{0x10, 0x02, 0x00}));
}

// A mouse with fewer slots than the page has buttons.
class SmallMouseTest : public ::testing::Test {
protected:
    // Building the bus from the cut models gives the simulated mouse three key slots.
    SmallMouseTest() : bus(ModelsWithMouseSlots(3)) {}

    SimBus bus;
    CDeviceLink link;
};

TEST_F(SmallMouseTest, ButtonsTheMouseLacksHaveNoSlotAndAreNotWritten)
{
    ASSERT_TRUE(bus.Connect(link, "mouse", Mouse));
    MouseLayoutRead read = ReadMouseLayout(link);
    ASSERT_EQ(read.result, kResultSuccess);
    EXPECT_EQ(read.keyCount, 3);
    // Buttons 0 to 2 take slots 0 to 2, and every other button gets kNoSlot.
    EXPECT_EQ(Bytes(read.buttonSlots, 0, 3), (std::vector<std::uint8_t>{0, 1, 2}));
    for (int button = 3; button < kMouseButtons; ++button)
        EXPECT_EQ(read.buttonSlots[button], kNoSlot) << button;

    MouseProfileImage image;
    for (int button = 0; button < kMouseButtons; ++button) {
        const FunctionCode factory = MouseButtonTable()[button].factory;
        // Each button gets its own code ending in 0x10 + button, so the written slots show which
        // buttons went out.
        image.keys.push_back({std::uint16_t(button), {0x20, 0x00, std::uint8_t(0x10 + button)}, factory});
    }
    ASSERT_EQ(WriteMouseProfile(link, read, image, std::nullopt).result, kResultSuccess);
    const std::vector<std::uint8_t> keyMap = *bus.hub->Dump("mouse", sim::Region::KeyMap);
    // Only the three slots are written, and the buttons without a slot are skipped.
    EXPECT_EQ(keyMap, (std::vector<std::uint8_t>{0x20, 0, 0x10, 0x20, 0, 0x11, 0x20, 0, 0x12}));
}

}  // namespace
}  // namespace q31::test
