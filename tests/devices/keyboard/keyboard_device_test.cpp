// The keyboard against the simulated keyboard: what it learns at activation,
// what its writes leave in the keyboard's memory, and what the keyboard
// reports by itself.
#include "devices/keyboard/halvorin_keyboard_device.h"

#include "devices/device_views.h"
#include "devices/keyboard/keyboard_light_modes.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "keys/function_types.h"
#include "macros/macro_files.h"
#include "platform/folders.h"
#include "platform/ui_message.h"
#include "protocol/command_codes.h"
#include "protocol/link_attach.h"
#include "tests/devices/device_test_support.h"
#include "ui/resource_manager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace q31::test {
namespace {

using devices::kNoKeyEntry;

// Logical keys and where the simulated keyboard has them.
constexpr int kEsc = 0;
constexpr int kQ = 43;
constexpr int kW = 44;
constexpr int kE = 45;
constexpr int kSpace = 108;
constexpr int kM1 = 120;
// Positions differ from logical keys (Q is key 43 but position 40). Key-map and light-frame
// lookups take positions, and the key list takes keys.
constexpr int kQPosition = 40;
constexpr int kWPosition = 41;
constexpr int kEPosition = 42;
constexpr int kSpacePosition = 104;
constexpr int kM1Position = 116;

// The power control and the main window as the keyboard sees them.
struct PowerView : IDevicePowerControl {
    // The layout call is ignored. Each status shown is kept so that a test can count the shows and
    // read their bytes.
    void ShowPowerLayout(int) override {}
    void ShowPowerStatus(const PowerStatus& status) override { shown.push_back(status); }
    std::vector<PowerStatus> shown;
};

struct WindowView : IMessageReceiver {
    // Records each message with its wParam and always answers 0.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        messages.emplace_back(message, wParam);
        return 0;
    }
    QObject* MessageContext() override { return &context; }
    QObject context;
    std::vector<std::pair<UINT, WPARAM>> messages;
};

// Each test gets a freshly built keyboard page on a simulated bus. Nothing is connected until
// Activate.
class KeyboardDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deletes the keyboard's user folder, so every test starts with no profile and no macro
        // list. The first-activation test depends on this.
        QDir(UserDataFolder(QStringLiteral("keyboard"))).removeRecursively();
        // The skin names the device class. A build of any other class fails the cast and stops the
        // test here.
        auto* built = builder.Build(WritePageSkin(skin, QString(), QStringLiteral("HalvorinKeyboardDevice")));
        page = qobject_cast<CHalvorinKeyboardDevice*>(built);
        ASSERT_TRUE(page);
        page->SetKindName(QStringLiteral("keyboard"));
        page->CreatePage();
        // The shown host makes the page count as watched. The light tests hide it to test the
        // unwatched paths.
        builder.host->show();
    }

    // Connects the simulated keyboard under the name "keyboard" with the given link type, then
    // activates the page. Keyboard means the cable and KeyboardReceiver the receiver, which
    // several tests tell apart.
    void Activate(std::uint16_t type = Keyboard)
    {
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "keyboard", type));
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
    }

    // Waits for the device work to finish, then 20 ms more for queued signals to arrive. The comma
    // makes the result that of the work wait alone.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    std::vector<std::uint8_t> Dump(sim::Region region) const { return *bus.hub->Dump("keyboard", region); }

    // The key map holds three bytes per position. For example, Q at position 40 occupies bytes 120
    // to 122.
    FunctionCode KeyMapAt(int position) const
    {
        const auto map = Dump(sim::Region::KeyMap);
        return {map[3 * position], map[3 * position + 1], map[3 * position + 2]};
    }

    // Macro i has events on button 4 + i.
    void WriteMacroList(int count, int events = 1)
    {
        // Writes one macro document per entry first, and the list last. Entry i is named "m" plus
        // i, with events copies of one down event on button 4 + i.
        const macros::MacroFolder folder(UserDataFolder(QStringLiteral("keyboard")));
        std::vector<macros::MacroEntry> entries;
        for (int i = 0; i < count; ++i) {
            const QString guid = QStringLiteral("m%1").arg(i);
            entries.push_back({guid, guid});
            Json::Value event(Json::objectValue);
            event["Action"] = "down";
            event["Type"] = 1;
            event["Button"] = 4 + i;
            event["Delay"] = "10";
            Json::Value document(Json::objectValue);
            for (int e = 0; e < events; ++e)
                document["Events"].append(event);
            ASSERT_TRUE(folder.WriteMacroDocument(guid, document));
        }
        ASSERT_TRUE(folder.WriteList(entries));
    }

    int Count(const std::vector<int>& commands, int command) const
    {
        return int(std::count(commands.begin(), commands.end(), command));
    }

    SimBus bus;
    TempFolder skin;
    PageBuilder builder;
    CHalvorinKeyboardDevice* page = nullptr;
};

TEST_F(KeyboardDeviceTest, ActivationLearnsWhereTheKeysAndLightsAre)
{
    Activate();
    const auto& layout = page->Layout();
    // The simulated keyboard reports 122 positions. Esc is both logical key 0 and position 0.
    EXPECT_EQ(layout.positions, 122);
    EXPECT_EQ(layout.positionOfKey[kEsc], 0);
    EXPECT_EQ(layout.positionOfKey[kQ], kQPosition);
    EXPECT_EQ(layout.positionOfKey[kSpace], kSpacePosition);
    EXPECT_EQ(layout.positionOfKey[kM1], kM1Position);
    EXPECT_EQ(layout.lightOfKey[kQ], kQPosition);
    EXPECT_EQ(layout.lightOfKey[kM1], kM1Position);
    // After activation, every begin-config command has been matched by an end, and no bracket is
    // left open.
    const auto brackets = bus.hub->Brackets("keyboard");
    EXPECT_FALSE(brackets->open);
    EXPECT_EQ(brackets->begun, brackets->ended);
}

TEST_F(KeyboardDeviceTest, AFailedLayoutReadStillClosesTheBracketAndKeepsTheMaps)
{
    sim::SimFault fault;
    // A fault without a times value hits only once, here the first key-map read. That read fails,
    // so Q stays unmapped.
    fault.kind = sim::FaultKind::StatusFF;
    fault.command = kCmdReadKeyMap;
    ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    Activate();
    EXPECT_EQ(page->Layout().positionOfKey[kQ], kNoKeyEntry);
    const auto brackets = bus.hub->Brackets("keyboard");
    EXPECT_FALSE(brackets->open);
    EXPECT_GE(brackets->ended, 1);
}

TEST_F(KeyboardDeviceTest, AKeySaveOrSwitchAfterAFailedLayoutReadNeverWipesTheKeyMap)
{
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFF;
    fault.command = kCmdReadKeyLightMap;
    // Every key-light-map read fails, so the layout stays unknown however often it is retried.
    fault.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    Activate();
    ASSERT_FALSE(page->LayoutKnown());
    // This snapshot is taken before any write attempt. Each attempt below must leave it byte for
    // byte.
    const auto keyMap = Dump(sim::Region::KeyMap);
    std::vector<KeyListEntry> keys = page->GetKeyList();
    // Q is given Space's factory function, a change that would show in the key map if it were
    // written.
    keys[kQ].current = keys[kSpace].factory;
    page->SetKeyList(keys);
    page->SaveKeyAssignments();
    page->ApplyProfileToDevice();
    page->ResetFromProfile();
    page->WriteKeyTableCurrent(0);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Dump(sim::Region::KeyMap), keyMap);
    EXPECT_EQ(Count(bus.TakeCommands(), kCmdWriteKeyMap), 0);

    // Once the keyboard answers, the next save reads the layout and writes on it.
    ASSERT_EQ(bus.hub->ClearFaults("keyboard"), "");
    // The key list is set again, because the earlier calls may have put the profile's keys back.
    page->SetKeyList(keys);
    page->SaveKeyAssignments();
    ASSERT_TRUE(WaitForResults());
    EXPECT_TRUE(page->LayoutKnown());
    EXPECT_EQ(KeyMapAt(kQPosition), keys[kSpace].factory);
    // Esc still holds its factory function, so the write replaced Q's entry only.
    EXPECT_EQ(KeyMapAt(kEsc), keys[kEsc].factory);
}

TEST_F(KeyboardDeviceTest, ASyncRequestReadsAMissingLayoutAgain)
{
    sim::SimFault fault;
    // NoReply on one key-map read leaves the layout unknown, and SyncFromDevice reads it again.
    fault.kind = sim::FaultKind::NoReply;
    fault.command = kCmdReadKeyMap;
    ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    Activate();
    ASSERT_FALSE(page->LayoutKnown());
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    EXPECT_TRUE(page->LayoutKnown());
    EXPECT_EQ(page->Layout().positionOfKey[kQ], kQPosition);
}

TEST_F(KeyboardDeviceTest, AFailedSettingsReadStillShowsTheProfilesLighting)
{
    sim::SimFault fault;
    // The settings read fails with a different status, yet the page refreshes at least once.
    fault.kind = sim::FaultKind::StatusFE;
    fault.command = kCmdReadParams;
    ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    QSignalSpy refreshed(page, &CHalvorinKeyboardDevice::PageRefreshed);
    Activate();
    EXPECT_GE(refreshed.size(), 1);
    // The light settings are the profile's, not those of a zero record.
    EXPECT_EQ(page->GetLightSettingsBytes(), page->Profile().ReadLightInfo());
    EXPECT_EQ(page->SettingsRecord(), q31::devices::KeyboardSettingsRecord{});
}

TEST_F(KeyboardDeviceTest, FirstActivationCreatesTheProfileAndTakesTheKeyboardsSettings)
{
    Activate();
    EXPECT_TRUE(QFileInfo::exists(UserDataFolder(QStringLiteral("keyboard")) + QStringLiteral("/ProfileList.ini")));
    // The simulated keyboard is in profile 0, whose record starts 00 01 04 02 00 01 FF.
    EXPECT_EQ(page->SettingsRecord()[0], 0);
    EXPECT_EQ(page->Profile().ReadLightInfo()[1], 4);  // brightness
    EXPECT_EQ(page->Profile().ReadLightInfo()[2], 2);  // speed: 4 less byte 3
}

TEST_F(KeyboardDeviceTest, AReadWithoutTheKeyboardKeepsTheProfilesLightingAndFlags)
{
    Activate();
    const LightSettings light = page->Profile().ReadLightInfo();
    const SystemWords words = page->SystemSettings();
    // With the link detached, the sync's reads get no answers. The profile's lighting and system
    // words survive, while the settings record is reset to the zero record.
    q31::DetachCommandInterfaces(page->CommandLink());
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(page->Profile().ReadLightInfo(), light);
    EXPECT_EQ(page->SystemSettings(), words);
    EXPECT_EQ(page->SettingsRecord(), q31::devices::KeyboardSettingsRecord{});
}

TEST_F(KeyboardDeviceTest, AChangedSystemSettingWritesTheRecordOnceToAddressZero)
{
    Activate();
    // Drops the activation's commands so that only this change's writes are counted.
    bus.TakeCommands();
    page->SetPollingRate(3);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Count(bus.TakeCommands(), kCmdWriteParams), 1);
    auto memory = Dump(sim::Region::Parameters);
    // The polling rate sits at byte 22 of the parameter memory. Byte 0 stays 0, because the record
    // goes to address zero.
    EXPECT_EQ(memory[22], 3);
    EXPECT_EQ(memory[0], 0);

    // Changes made while the keyboard is busy go out as one record.
    std::atomic<bool> release{false};
    // Holds the device thread in a loop until release is set. Waiting on cancel for 1 ms at a time
    // lets a stop end the loop as well.
    page->RunOnDevice([&release](const CStopEvent& cancel) {
        while (!release && !cancel.Wait(1))
            continue;
    });
    page->SetFlag(CHalvorinKeyboardDevice::Flag::Key6, true);
    page->SetPollingRate(1);
    release = true;
    ASSERT_TRUE(WaitForResults());
    // Both changes made while the thread was held went out in one write: the flag at byte 20 and
    // the rate at byte 22.
    EXPECT_EQ(Count(bus.TakeCommands(), kCmdWriteParams), 1);
    memory = Dump(sim::Region::Parameters);
    EXPECT_EQ(memory[20], 1);
    EXPECT_EQ(memory[22], 1);
    // The page's own copy agrees, with the polling rate in the high half of system word 1.
    EXPECT_EQ(HighHalf(page->SystemSettings()[1]), 1);
}

TEST_F(KeyboardDeviceTest, MacroBoundKeysCarryTheSlotsOfTheMacroBlock)
{
    Activate();
    WriteMacroList(6);

    std::vector<KeyListEntry> keys = page->GetKeyList();
    ASSERT_GT(keys.size(), std::size_t(kE));
    keys[kQ].current = {keys::kMacro, 5, 0};
    keys[kW].current = {keys::kMacroRepeated, 1, 3};
    // Macro 9 is past the six listed macros, so CollectKeyMacros leaves it out and E falls back to
    // its factory function.
    keys[kE].current = {keys::kMacro, 9, 0};  // past the macro list
    page->SetKeyList(keys);

    // Macros are collected in key order, without repeats, so macro 5 (Q) comes before macro 1 (W).
    EXPECT_EQ(page->CollectKeyMacros(), (std::vector<int>{5, 1}));
    bus.TakeCommands();
    page->WriteMacros(page->CollectKeyMacros());
    page->WriteKeyTableCurrent(0);
    ASSERT_TRUE(WaitForResults());

    // On the keyboard, keys carry slot numbers, not macro numbers. Macro 5, collected first, is
    // slot 0, and W's slot 1 keeps its third byte 3.
    EXPECT_EQ(KeyMapAt(kQPosition), (FunctionCode{keys::kMacro, 0, 0}));
    EXPECT_EQ(KeyMapAt(kWPosition), (FunctionCode{keys::kMacroRepeated, 1, 3}));
    EXPECT_EQ(KeyMapAt(kEPosition), keys[kE].factory);
    EXPECT_EQ(KeyMapAt(kSpacePosition), keys[kSpace].factory);
    // The block holds the two macros, macro 5 in slot 0: its one event names button 9.
    const auto macroMemory = Dump(sim::Region::Macros);
    EXPECT_EQ(macroMemory[4], 2);
    // Bytes 16 and 17 hold the first macro's offset, low byte first. Macro 5 was written with
    // button 4 + 5.
    const int first = macroMemory[16] | macroMemory[17] << 8;
    EXPECT_EQ(macroMemory[first + 4 + 3], 9);
    // The own key list keeps the macro numbers.
    EXPECT_EQ(page->GetKeyList()[kQ].current.data1, 5);
    const auto commands = bus.TakeCommands();
    // Equal counts mean every config bracket the writes opened was closed.
    EXPECT_EQ(Count(commands, kCmdBeginConfig), Count(commands, kCmdEndConfig));
}

TEST_F(KeyboardDeviceTest, AProfileGoesToTheKeyboardAsSettingsMacrosColoursThenKeys)
{
    Activate();
    WriteMacroList(2);
    std::vector<KeyListEntry> keys = page->GetKeyList();
    ASSERT_GT(keys.size(), std::size_t(kW));
    keys[kQ].current = {keys::kMacro, 1, 0};
    keys[kW].current = {keys::kMacro, 0, 0};
    page->SetKeyList(keys);
    constexpr int kGroup = 2;
    LightSettings light = page->Profile().ReadLightInfo();
    light[0] = devices::kCustomColourMode;
    light[devices::kKeyboardCustomGroup] = kGroup;
    page->Profile().WriteLightInfo(light);
    std::vector<CustomColour> colours(devices::kKeyboardKeys);
    colours[kQ] = {200, 100, 50, 128};
    colours[kM1] = {255, 255, 255, 255};
    page->Profile().WriteCustomLightColors(kGroup, colours);

    bus.TakeCommands();
    page->ApplyProfileToDevice();
    ASSERT_TRUE(WaitForResults());

    std::vector<int> writes = bus.TakeCommands();
    const std::vector<int> kinds{kCmdWriteParams, kCmdWriteMacros, kCmdWritePage, kCmdWriteKeyMap};
    // Removes every command but the four write kinds, then merges runs of the same kind. Because
    // std::unique merges only adjacent repeats, any interleaving makes the list longer and fails
    // the order check.
    std::erase_if(writes, [&](int command) { return std::find(kinds.begin(), kinds.end(), command) == kinds.end(); });
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    EXPECT_EQ(writes, kinds);

    // The custom group is stored at byte 25 of the parameters.
    EXPECT_EQ(Dump(sim::Region::Parameters)[25], kGroup);
    EXPECT_EQ(Dump(sim::Region::Macros)[4], 2);
    // Brightness 128 halves the colour.
    const auto pages = Dump(sim::Region::ColourPages);
    // A group's colours start at group times the page size, with three bytes per light position.
    const std::size_t qLight = kGroup * devices::kColourPageSize + 3 * kQPosition;
    // 200, 100 and 50 at brightness 128 give 100, 50 and 25.
    EXPECT_EQ((std::vector<int>{pages[qLight], pages[qLight + 1], pages[qLight + 2]}), (std::vector<int>{100, 50, 25}));
    // White at full brightness becomes 254 (255 * 255 / 256).
    EXPECT_EQ(pages[kGroup * devices::kColourPageSize + 3 * kM1Position], 254);
    // Macro 1 is used first, by Q: slot 0.
    EXPECT_EQ(KeyMapAt(kQPosition), (FunctionCode{keys::kMacro, 0, 0}));
    // W's macro 0 is collected second and so gets slot 1.
    EXPECT_EQ(KeyMapAt(kWPosition), (FunctionCode{keys::kMacro, 1, 0}));
    const auto brackets = bus.hub->Brackets("keyboard");
    EXPECT_FALSE(brackets->open);
    EXPECT_EQ(brackets->begun, brackets->ended);
    // No write reached the keyboard outside a config bracket.
    EXPECT_EQ(brackets->writesOutside, 0);
}

// A translation that holds other format sequences besides its count.
class TranslatedTexts : public IQueryControlText {
public:
    // Registering in the constructor and clearing in the destructor limits the translation to the
    // test's scope. Every id but the one below gets an empty string.
    TranslatedTexts() { CResourceManager::GetInstance().SetTextQueryInterface(this); }
    ~TranslatedTexts() override { CResourceManager::GetInstance().SetTextQueryInterface(nullptr); }
    QString QueryControlText(const QString& id, const QString&) override
    {
        return id == QLatin1String("message_text_16") ? QStringLiteral("%s %n: %d") : QString();
    }
};

TEST_F(KeyboardDeviceTest, AMacroBlockTooLargeIsToldWithItsCountAndItsKeysGetTheirDefaults)
{
    Activate();
    // 16 + 6 + 4 x 2100 bytes against 64 blocks of 128: 58 events too many.
    WriteMacroList(1, 2100);
    std::vector<KeyListEntry> keys = page->GetKeyList();
    keys[kQ].current = {keys::kMacro, 0, 0};
    page->SetKeyList(keys);
    TranslatedTexts texts;
    QSignalSpy told(page, &CHalvorinKeyboardDevice::MacroMessageShown);

    page->ApplyProfileToDevice();
    ASSERT_TRUE(WaitForResults());
    ASSERT_EQ(told.size(), 1);
    // The count, then the keys that lost their macro.
    const QString message = told[0][0].toString();
    // Only the %d is replaced by the count; the other sequences remain as written.
    EXPECT_TRUE(message.startsWith(QStringLiteral("%s %n: 58\n\nmacro_keys_reverted_text "))) << message.toStdString();
    // No comma means only one key, Q, is named as reverted.
    EXPECT_EQ(message.count(QLatin1Char(',')), 0) << message.toStdString();
    // The oversized block was not written, so the macro count at byte 0 stays 0.
    EXPECT_EQ(Dump(sim::Region::Macros)[0], 0);
    // Slot 0 of the block the keyboard holds is not this macro: Q is Q again, on the keyboard only.
    EXPECT_EQ(KeyMapAt(kQPosition), page->GetKeyList()[kQ].factory);
    EXPECT_EQ(page->GetKeyList()[kQ].current, (FunctionCode{keys::kMacro, 0, 0}));

    page->WriteMacros(page->CollectKeyMacros());
    ASSERT_TRUE(WaitForResults());
    // Each failed write of the block tells again, so the second attempt gives a second message.
    EXPECT_EQ(told.size(), 2);
}

TEST_F(KeyboardDeviceTest, KeyPressesOnTheCableFindTheirLogicalKey)
{
    Activate();
    ASSERT_FALSE(bus.NotificationPath(Keyboard).empty());
    page->AttachNotification(bus.NotificationPath(Keyboard), Keyboard);
    QSignalSpy reported(page, &CHalvorinKeyboardDevice::KeyReported);
    ASSERT_EQ(bus.hub->PressKey("keyboard", kQPosition), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() >= 2; }, 3000));
    // A press of Q gives two reports for logical key 43, first with 1 and then with 2, mapped from
    // position 40 through the layout.
    EXPECT_EQ(reported[0], (QList<QVariant>{kQ, 1}));
    EXPECT_EQ(reported[1], (QList<QVariant>{kQ, 2}));
    // A position without a key is dropped.
    ASSERT_EQ(bus.hub->Notify("keyboard", 0x05C8), "");
    ASSERT_EQ(bus.hub->PressKey("keyboard", kSpacePosition), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() >= 4; }, 3000));
    EXPECT_EQ(reported[2], (QList<QVariant>{kSpace, 1}));
}

TEST_F(KeyboardDeviceTest, AnOnBoardProfileSwitchThroughTheReceiverIsTakenIntoTheRecord)
{
    Activate(KeyboardReceiver);
    const std::string path = bus.NotificationPath(KeyboardReceiver);
    ASSERT_FALSE(path.empty());
    page->AttachNotification(path, KeyboardReceiver);
    QSignalSpy refreshed(page, &CHalvorinKeyboardDevice::PageRefreshed);
    ASSERT_EQ(bus.hub->Notify("keyboard", 0x1123), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.size() >= 1; }, 3000));
    // Through the receiver this notification changes the settings record: byte 0 becomes 3 and
    // byte 17 becomes 2.
    EXPECT_EQ(page->SettingsRecord()[0], 3);
    EXPECT_EQ(page->SettingsRecord()[17], 2);
}

TEST_F(KeyboardDeviceTest, AProfileNumberOnTheCableChangesNothing)
{
    Activate();
    page->AttachNotification(bus.NotificationPath(Keyboard), Keyboard);
    QSignalSpy refreshed(page, &CHalvorinKeyboardDevice::PageRefreshed);
    QSignalSpy reported(page, &CHalvorinKeyboardDevice::KeyReported);
    ASSERT_EQ(bus.hub->Notify("keyboard", 0x1123), "");
    // The key press after the notification marks that the notification has been handled. Once its
    // reports arrive, any refresh would already have happened.
    ASSERT_EQ(bus.hub->PressKey("keyboard", kQPosition), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() >= 2; }, 3000));
    EXPECT_EQ(refreshed.size(), 0);
    EXPECT_EQ(page->SettingsRecord()[0], 0);
    EXPECT_EQ(page->SettingsRecord()[17], 0);
}

TEST_F(KeyboardDeviceTest, AResetPutsTheShippedDefaultsIntoTheProfileInUse)
{
    Activate();
    const SystemWords shipped = page->SystemSettings();
    // Picks a polling rate and a WinLock value different from those shipped (the high halves of
    // words 1 and 2), so the reset has something to undo.
    page->SetPollingRate(shipped[1] >> 16 == 2 ? 3 : 2);
    page->SetFlag(CHalvorinKeyboardDevice::Flag::WinLock, !(shipped[2] >> 16));
    ASSERT_TRUE(WaitForResults());
    ASSERT_NE(page->SystemSettings(), shipped);
    const QString document = page->Profile().GetDocumentPath();

    page->ResetFromProfile();
    EXPECT_EQ(page->SystemSettings(), shipped);
    // Stored too: the next start finds the defaults.
    CKeyboardProfiledata reread;
    // A fresh profile object reads the stored document, proving the defaults reached the file and
    // not only memory.
    reread.LoadDeviceSection(document);
    EXPECT_EQ(reread.ReadKeyboardSystem(), shipped);
}

TEST_F(KeyboardDeviceTest, KeysOfMacrosNoLongerListedTakeTheirDefaultInTheProfile)
{
    Activate();
    // Only macro 0 is listed. Macro 1 (W) and macro 5 (E) are therefore dangling.
    WriteMacroList(1);
    std::vector<KeyListEntry> keys = page->GetKeyList();
    ASSERT_GT(keys.size(), std::size_t(kE));
    keys[kQ].current = {keys::kMacro, 0, 0};
    keys[kW].current = {keys::kMacroRepeated, 1, 2};
    keys[kE].current = {keys::kMacro, 5, 0};
    page->SetKeyList(keys);
    bus.TakeCommands();

    page->DropDanglingMacroKeys();
    const std::vector<KeyListEntry> kept = page->Profile().ReadKeyList();
    ASSERT_GT(kept.size(), std::size_t(kE));
    EXPECT_EQ(kept[kQ].current, (FunctionCode{keys::kMacro, 0, 0}));
    EXPECT_EQ(kept[kW].current, kept[kW].factory);
    EXPECT_EQ(kept[kE].current, kept[kE].factory);
    EXPECT_EQ(page->GetKeyList()[kW].current, kept[kW].factory);
    ASSERT_TRUE(WaitForResults());
    // Dropping dangling keys changes only the profile and the page's list; nothing is sent to the
    // keyboard.
    EXPECT_TRUE(bus.TakeCommands().empty());
}

TEST_F(KeyboardDeviceTest, ThePowerStateGoesToThePowerControlAndTheWindowUnlessPollingIsOff)
{
    PowerView power;
    WindowView window;
    page->SetPowerControl(&power);
    page->SetMainWindow(&window);
    ASSERT_EQ(bus.hub->SetBattery("keyboard", 57, 1), "");
    // Without a link this refresh shows nothing. Otherwise the single show checked below would be
    // two.
    page->RefreshPower();  // no link yet
    Activate(KeyboardReceiver);
    bus.TakeCommands();
    page->RefreshPower();
    ASSERT_TRUE(WaitForResults());
    ASSERT_EQ(power.shown.size(), 1u);
    EXPECT_EQ(power.shown[0][0], 57);
    EXPECT_EQ(power.shown[0][1], 1);
    // Through the receiver the status carries 1 in the receiver byte. On the cable, tested below,
    // it carries 0.
    EXPECT_EQ(power.shown[0][kPowerStatusReceiverByte], 1);
    ASSERT_EQ(window.messages.size(), 1u);
    // The window gets one device-status message, whose wParam is the status byte meant for the
    // window.
    EXPECT_EQ(window.messages[0], std::make_pair(kDeviceStatusMessage, WPARAM(power.shown[0][kPowerStatusWindowByte])));
    const std::vector<int> commands = bus.TakeCommands();
    EXPECT_EQ(Count(commands, kCmdQueryReceiverLink), 1);
    EXPECT_EQ(Count(commands, kCmdReadStatus), 1);

    // With polling off, the refresh neither reads the status nor shows anything new.
    page->SetStatusPollingOff(1);
    page->RefreshPower();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(power.shown.size(), 1u);
    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(Count(bus.TakeCommands(), kCmdReadStatus), 0);
    // The views are locals, so the page must drop them before they are destroyed.
    page->SetPowerControl(nullptr);
    page->SetMainWindow(nullptr);
}

TEST_F(KeyboardDeviceTest, OnTheCableThePowerStateSaysSo)
{
    PowerView power;
    page->SetPowerControl(&power);
    Activate();
    page->RefreshPower();
    ASSERT_TRUE(WaitForResults());
    ASSERT_EQ(power.shown.size(), 1u);
    EXPECT_EQ(power.shown[0][kPowerStatusReceiverByte], 0);
    page->SetPowerControl(nullptr);
}

// The keyboard's light thread and its stream, with a preview entry per logical key.
class KeyboardLightTest : public KeyboardDeviceTest {
protected:
    // The keyboard page is given 170 keys and lights, one preview entry per logical key.
    static constexpr int kLights = 170;
    // Six 56-byte chunks carry 336 bytes, four short of 340, so a seventh is needed.
    static constexpr int kStreamReports = 7;  // 340 bytes in 56-byte chunks

    void SetUp() override
    {
        KeyboardDeviceTest::SetUp();
        page->SetKeyCount(kLights);
        page->SetLightCount(kLights);
    }
    // Mode, brightness 4 and speed 4: a step on every tick of the light thread.
    void SetMode(int mode) { page->SetLightSettings(DWORD(mode) | 4u << 8 | 4u << 16, 0, 0, 0); }
    // The first three levels become the colour; the last three are fixed.
    void SendLevels(int red, int green, int blue)
    {
        const int levels[devices::kAudioLevelCount] = {red, green, blue, 1, 2, 3};
        page->OnAudioLevels(levels);
    }
    bool WaitForRecord(int key, std::uint32_t record)
    {
        return QTest::qWaitFor([&] { return page->GetDevedOzirav(key) == record; }, 3000);
    }
    // The stream reports the keyboard got since the last look, once the light
    // thread has had a few ticks to hand on what it drew.
    int StreamReportsSent()
    {
        QTest::qWait(50);
        EXPECT_TRUE(WaitForResults());
        return Count(bus.TakeCommands(), kCmdStreamLights);
    }
    // The streamed frame holds three bytes per light, indexed by position (Q's light is position
    // 40).
    std::array<int, 3> StreamedAt(int light) const
    {
        const auto frame = Dump(sim::Region::LightFrame);
        return {frame[3 * light], frame[3 * light + 1], frame[3 * light + 2]};
    }
};

TEST_F(KeyboardLightTest, TheLevelColourModeStreamsItsFramesToTheKeyboardOnItsCable)
{
    Activate();
    SetMode(devices::kKeyboardModeLevelColour);
    StreamReportsSent();
    // Only the low byte of 0x132 is kept, so blue is 0x32, that is 50.
    SendLevels(200, 100, 0x132);
    ASSERT_TRUE(WaitForRecord(kQ, devices::PackLightRecord({200, 100, 0x32, 255})));
    EXPECT_EQ(StreamReportsSent(), kStreamReports);
    // Each streamed channel is scaled by 255 / 256: 200, 100 and 50 become 199, 99 and 49.
    EXPECT_EQ(StreamedAt(kQPosition), (std::array<int, 3>{199, 99, 49}));
    EXPECT_EQ(StreamedAt(kSpacePosition), (std::array<int, 3>{199, 99, 49}));
    // The keyboard takes 340 bytes: lights from 114 on, M1's among them, are not sent.
    EXPECT_EQ(StreamedAt(kM1Position), (std::array<int, 3>{0, 0, 0}));

    SendLevels(0, 0, 255);
    ASSERT_TRUE(WaitForRecord(kQ, devices::PackLightRecord({0, 0, 255, 255})));
    EXPECT_EQ(StreamReportsSent(), kStreamReports);
    // 255 becomes 254 in the stream.
    EXPECT_EQ(StreamedAt(kQPosition), (std::array<int, 3>{0, 0, 254}));
}

TEST_F(KeyboardLightTest, InItsOtherModesTheKeyboardGetsNoFramesAndComingBackSendsAtOnce)
{
    Activate();
    SetMode(devices::kKeyboardModeLevelColour);
    StreamReportsSent();
    SendLevels(10, 20, 30);
    ASSERT_TRUE(WaitForRecord(kQ, devices::PackLightRecord({10, 20, 30, 255})));
    ASSERT_EQ(StreamReportsSent(), kStreamReports);

    SetMode(devices::kKeyboardModeSpectrum);
    // The spectrum moves the records on the light thread; none of it is sent.
    const std::uint32_t before = page->GetDevedOzirav(kQ);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->GetDevedOzirav(kQ) != before; }, 3000));
    EXPECT_EQ(StreamReportsSent(), 0);
    SetMode(devices::kKeyboardModeOff);
    ASSERT_TRUE(WaitForRecord(kQ, 0));
    EXPECT_EQ(StreamReportsSent(), 0);

    // Meanwhile the keyboard showed its own lights: the same frame as before goes again.
    SetMode(devices::kKeyboardModeLevelColour);
    ASSERT_TRUE(WaitForRecord(kQ, devices::PackLightRecord({10, 20, 30, 255})));
    // Back in level-colour mode, the unchanged frame goes out whole again, seven reports.
    EXPECT_EQ(StreamReportsSent(), kStreamReports);
}

TEST_F(KeyboardLightTest, WithItsPageHiddenTheLevelColourModeStillStreamsEveryChange)
{
    Activate();
    builder.host->hide();
    // Hiding the host makes the page unwatched, so no paint drives the stream.
    ASSERT_FALSE(page->IsPageWatched());
    SetMode(devices::kKeyboardModeLevelColour);
    // Nothing paints the page: the light thread hands the frames on by itself.
    SendLevels(200, 100, 0x132);
    EXPECT_TRUE(QTest::qWaitFor([&] { return StreamedAt(kQPosition) == std::array<int, 3>{199, 99, 49}; }, 3000));
    SendLevels(0, 0, 255);
    EXPECT_TRUE(QTest::qWaitFor([&] { return StreamedAt(kQPosition) == std::array<int, 3>{0, 0, 254}; }, 3000));
}

// Wake-ups of the light thread over a third of a second: about twenty while it ticks.
long LightWakesMeanwhile()
{
    const long before = LightThreadWakes();
    QTest::qWait(330);
    return LightThreadWakes() - before;
}

TEST_F(KeyboardLightTest, TheLightThreadSleepsWhileTheLightsStandStillOrNobodyLooks)
{
    Activate();
    const auto colourOfQ = [&] {
        const devices::LightColour colour = devices::UnpackLightRecord(page->GetDevedOzirav(kQ));
        return std::array<int, 3>{colour.r, colour.g, colour.b};
    };
    // The second word carries the colour: red in bits 8 to 15 here, blue in bits 24 to 31 below,
    // as the expected colours show.
    page->SetLightSettings(6u | 4u << 8 | 4u << 16, 0xFFu << 8, 0, 0);  // static, red
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourOfQ() == std::array<int, 3>{255, 0, 0}; }, 3000));
    QTest::qWait(50);
    // At most two wakes over 330 ms allows for one at each edge of the window.
    EXPECT_LE(LightWakesMeanwhile(), 2) << "a static frame is computed once";

    // A setting wakes it: the new colour is drawn at once, then it sleeps again.
    page->SetLightSettings(6u | 4u << 8 | 4u << 16, 0xFFu << 24, 0, 0);  // static, blue
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourOfQ() == std::array<int, 3>{0, 0, 255}; }, 3000));
    QTest::qWait(50);
    EXPECT_LE(LightWakesMeanwhile(), 2);

    SetMode(devices::kKeyboardModeSpectrum);
    // A moving effect on a watched page wakes the thread at least 8 times in 330 ms.
    EXPECT_GE(LightWakesMeanwhile(), 8) << "a moving effect ticks on the page someone looks at";
    // The keyboard runs its own spectrum: nobody looks, nothing is computed.
    builder.host->hide();
    QTest::qWait(50);
    EXPECT_LE(LightWakesMeanwhile(), 2);
    const std::uint32_t frozen = page->GetDevedOzirav(kQ);
    builder.host->show();
    // Shown again, the thread resumes and Q's record moves on from its frozen value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->GetDevedOzirav(kQ) != frozen; }, 3000));
}

TEST_F(KeyboardLightTest, AHiddenPageIsNotPaintedAndIsPaintedAgainWhenShown)
{
    Activate();
    SetMode(devices::kKeyboardModeSpectrum);
    QSignalSpy paints(page, &CHalvorinUSBDevice::LightsMoved);
    // With nothing connected to take each paint, one LightsTaken call allows exactly one
    // LightsMoved.
    page->LightsTaken();
    // Until a paint takes the lights, one call waits and no other is sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.size() >= 1; }, 3000));
    QTest::qWait(200);
    EXPECT_EQ(paints.size(), 1);
    // Taken at once, as the selector entry does when it paints.
    QObject::connect(page, &CHalvorinUSBDevice::LightsMoved, page, [this] { page->LightsTaken(); });
    page->LightsTaken();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.size() >= 3; }, 3000));

    builder.host->hide();
    paints.clear();
    QTest::qWait(300);
    EXPECT_EQ(paints.size(), 0);
    // A window that is shown but not refreshed (neither active nor under the pointer) is no audience either.
    builder.host->show();
    page->SetPreviewRefresh(0);
    QTest::qWait(50);
    paints.clear();
    QTest::qWait(300);
    EXPECT_EQ(paints.size(), 0);

    // In view again: painted at once, and on as the lights move.
    page->SetPreviewRefresh(1);
    // Checked without waiting: setting the refresh back to 1 paints at once.
    EXPECT_GE(paints.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.size() >= 4; }, 3000));
}

TEST_F(KeyboardLightTest, ThroughItsReceiverTheKeyboardGetsNoFrames)
{
    Activate(KeyboardReceiver);
    SetMode(devices::kKeyboardModeLevelColour);
    SendLevels(10, 20, 30);
    ASSERT_TRUE(WaitForRecord(kQ, devices::PackLightRecord({10, 20, 30, 255})));
    EXPECT_EQ(StreamReportsSent(), 0);
    // Nothing went to the keyboard's frame, which is still zero at Q.
    EXPECT_EQ(StreamedAt(kQPosition), (std::array<int, 3>{0, 0, 0}));
}

// The keyboard reports the press on its cable; the page's key lights up by the mode's reaction.
TEST_F(KeyboardLightTest, AReportedKeyPressStartsTheReactionOfTheKeyModes)
{
    Activate();
    page->AttachNotification(bus.NotificationPath(Keyboard), Keyboard);
    const auto brightness = [&] { return devices::UnpackLightRecord(page->GetDevedOzirav(kQ)).a; };
    // Each mode is waited until Q is dark before the press, so any later brightness comes from the
    // press.
    for (const int mode : {7, 8, 9, 25}) {
        SetMode(mode);
        ASSERT_TRUE(QTest::qWaitFor([&] { return brightness() == 0; }, 3000)) << mode;
        QSignalSpy reported(page, &CHalvorinKeyboardDevice::KeyReported);
        ASSERT_EQ(bus.hub->PressKey("keyboard", kQPosition), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() >= 2; }, 3000)) << mode;
        EXPECT_TRUE(QTest::qWaitFor([&] { return brightness() > 0; }, 3000)) << mode;
    }
    // Other modes take no notice of key presses.
    SetMode(10);
    QSignalSpy reported(page, &CHalvorinKeyboardDevice::KeyReported);
    ASSERT_EQ(bus.hub->PressKey("keyboard", kQPosition), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() >= 2; }, 3000));
    // Mode 10 sets no fade for Q when the key is pressed.
    EXPECT_EQ(page->Effects().State().fade[kQ], 0);
}

TEST_F(KeyboardLightTest, OnlyTheAudioAndLevelColourModesStreamTheirFrames)
{
    Activate();
    SendLevels(10, 20, 30);
    for (int mode = 1; mode <= 30; ++mode) {
        SetMode(mode);
        // A short wait lets the mode's first frame be drawn before the commands are counted.
        QTest::qWait(40);
        const bool streamed = mode == devices::kKeyboardModeAudio || mode == devices::kKeyboardModeLevelColour;
        // Whole frames only, at least the first of the mode.
        const int reports = StreamReportsSent();
        // Streams come in whole frames of seven reports; any other count means a frame went out in
        // part.
        EXPECT_EQ(reports % kStreamReports, 0) << mode;
        EXPECT_EQ(reports > 0, streamed) << mode;
    }
}

TEST_F(KeyboardLightTest, TheBuiltInModesDrawTheKeys)
{
    // No activation: no light thread, the steps are taken by hand.
    const std::uint32_t kept = devices::PackLightRecord({1, 2, 3, 4});
    for (int mode : {1, 6, 17, 29}) {
        // Q is reset to a recognisable record before each mode, so each step must overwrite it.
        page->SetDevedOzirav(kQ, kept);
        SetMode(mode);
        page->StepMode();
        EXPECT_NE(page->GetDevedOzirav(kQ), kept) << mode;
    }
    SetMode(devices::kKeyboardModeSpectrum);
    page->StepMode();
    EXPECT_NE(page->GetDevedOzirav(kQ), kept);
    SetMode(devices::kKeyboardModeOff);
    page->StepMode();
    // The off mode clears the record to 0.
    EXPECT_EQ(page->GetDevedOzirav(kQ), 0u);
    SetMode(devices::kKeyboardModeBreathingColours);
    page->StepMode();
    EXPECT_EQ(devices::UnpackLightRecord(page->GetDevedOzirav(kQ)).g, 255);  // the first fixed colour
    SetMode(devices::kKeyboardModeLevelColour);
    SendLevels(7, 8, 9);
    page->StepMode();
    // Level colour copies the levels into the record at full brightness.
    EXPECT_EQ(page->GetDevedOzirav(kQ), devices::PackLightRecord({7, 8, 9, 255}));
}

// Modes 0 and 20 play the first custom effect, modes past the 31 built-in ones
// entry mode - 31; the steps come from the keyboard's own folder.
TEST_F(KeyboardLightTest, TheCustomModesPlayTheirEntryOfTheCustomEffectList)
{
    const QString folder = UserDataFolder(QStringLiteral("keyboard")) + QLatin1Char('/');
    QDir().mkpath(folder);
    QFile list(folder + QStringLiteral("quorl_light.config"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list holds two effects, "first" and "second". Each steps file below sets a red value of
    // 11 or 22, which shows which entry played.
    list.write(R"({"LightInfo": [[{"LightName": "A", "Guid": "first"}, {"LightName": "B", "Guid": "second"}]]})");
    list.close();
    for (const char* name : {"first", "second"}) {
        QFile steps(folder + QLatin1String(name) + QStringLiteral(".light"));
        ASSERT_TRUE(steps.open(QIODevice::WriteOnly));
        const int red = name == std::string("first") ? 11 : 22;
        steps.write(QStringLiteral(R"({"LEDEffectList": [{"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 4,
            "red": %1, "Time": 60000}]})").arg(red).toUtf8());
    }
    // Modes 0 and 20 play entry 0 (red 11); mode 32 plays entry 32 - 31 = 1 (red 22).
    for (const auto& [mode, red] : {std::pair{0, 11}, {20, 11}, {32, 22}}) {
        LightSettings light = page->Profile().ReadLightInfo();
        light[0] = std::uint8_t(mode);
        page->Profile().WriteLightInfo(light);
        page->ApplyProfile();
        page->SetDevedOzirav(kQ, 0);
        // Seven steps are taken before Q is checked.
        for (int pass = 0; pass < 7; ++pass)
            page->StepMode();
        EXPECT_EQ(page->GetDevedOzirav(kQ), devices::PackLightRecord({std::uint8_t(red), 0, 0, 255})) << mode;
    }
    LightSettings light = page->Profile().ReadLightInfo();
    // Mode 40 asks for entry 40 - 31 = 9, and the list has only entries 0 and 1.
    light[0] = 40;
    page->Profile().WriteLightInfo(light);
    page->ApplyProfile();
    page->StepMode();
    EXPECT_EQ(page->GetDevedOzirav(kQ), 0u) << "an entry the list lacks plays nothing: every light off";
}

TEST_F(KeyboardDeviceTest, ASilentKeyboardNeverStallsThePage)
{
    sim::SimFault fault;
    fault.kind = sim::FaultKind::NoReply;
    // The keyboard never answers any command, so every read and write waits.
    fault.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    ASSERT_TRUE(bus.Connect(page->CommandLink(), "keyboard", Keyboard));
    const auto start = std::chrono::steady_clock::now();
    page->OnActivated();
    page->SetPollingRate(2);
    page->WriteKeyTableCurrent(0);
    // Activation, a setting change and a key-table write together return within a second, because
    // the waiting is not done on the calling thread.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(page->IsPageReadPending());
    // Stopping with the read still pending succeeds.
    EXPECT_TRUE(page->StopDeviceWork(QStringLiteral("unplugged")));
}

}  // namespace
}  // namespace q31::test
