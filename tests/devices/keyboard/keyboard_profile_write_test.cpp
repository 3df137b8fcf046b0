// A profile written to the simulated keyboard without the page: a failing
// step ends the sequence with its code, and the bracket is closed each time.
#include "devices/keyboard/keyboard_profile_write.h"

#include "devices/keyboard/keyboard_layout_read.h"
#include "hid/hid_catalogue.h"
#include "macros/macro_files.h"
#include "protocol/command_codes.h"
#include "protocol/device_link.h"
#include "sim/sim_faults.h"
#include "tests/devices/device_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace q31::test {
namespace {

using namespace q31::devices;

// Connects a simulated keyboard and reads its layout once. It then builds a profile in which every
// key keeps its factory code and has the same custom colour in group 1.
class KeyboardProfileWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.Connect(link, "keyboard", Keyboard));
        read = ReadKeyboardLayout(link);
        ASSERT_EQ(read.result, kResultSuccess);
        profile.keys.assign(kKeyboardKeys, KeyListEntry{});
        for (int key = 0; key < kKeyboardKeys; ++key)
            profile.keys[key].current = profile.keys[key].factory = FactoryKeyCodes()[key];
        profile.colours = KeyboardCustomColours{1, std::vector<CustomColour>(kKeyboardKeys, {10, 20, 30, 255})};
        // Drains the commands sent while reading the layout, so each test's command list holds
        // only what its own write sends.
        bus.TakeCommands();
    }

    KeyboardProfileWriteResult Write()
    {
        // Passes the fixture's read by reference, so a write that must read the layout itself
        // leaves the result there.
        return WriteKeyboardProfile(link, read, profile, macros::MacroFolder(QString::fromStdString(macroFolder.Path())));
    }

    void FailOn(std::uint8_t command)
    {
        // Makes the simulated keyboard answer the given command with a failing status, which the
        // write surfaces as kResultStatusFF.
        sim::SimFault fault;
        fault.kind = sim::FaultKind::StatusFF;
        fault.command = command;
        ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    }

    bool Sent(int command) const
    {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    // Every write, failing or not, must leave no bracket open and must end as many brackets as it
    // began.
    void ExpectBracketsClosed() const
    {
        const auto brackets = bus.hub->Brackets("keyboard");
        EXPECT_FALSE(brackets->open);
        EXPECT_EQ(brackets->begun, brackets->ended);
    }

    SimBus bus;
    CDeviceLink link;
    KeyboardLayoutRead read;
    KeyboardProfileImage profile;
    TempFolder macroFolder;
    std::vector<int> commands;
};

TEST_F(KeyboardProfileWriteTest, EveryStepRunsWhenTheKeyboardTakesThem)
{
    const KeyboardProfileWriteResult written = Write();
    commands = bus.TakeCommands();
    EXPECT_EQ(written.result, kResultSuccess);
    EXPECT_EQ(written.macros, 0);
    EXPECT_TRUE(Sent(kCmdWriteParams));
    EXPECT_TRUE(Sent(kCmdWritePage));
    EXPECT_TRUE(Sent(kCmdWriteKeyMap));
    ExpectBracketsClosed();
}

TEST_F(KeyboardProfileWriteTest, AFailingStepEndsTheSequenceWithItsCode)
{
    // The steps run in the order parameters, page, key map, so a failure at one leaves every later
    // command unsent.
    FailOn(kCmdWriteParams);
    EXPECT_EQ(Write().result, kResultStatusFF);
    commands = bus.TakeCommands();
    EXPECT_FALSE(Sent(kCmdWritePage));
    EXPECT_FALSE(Sent(kCmdWriteKeyMap));
    ExpectBracketsClosed();

    // This run expects parameters to go through, so the fault added for the first run must not
    // fire again.
    FailOn(kCmdWritePage);
    EXPECT_EQ(Write().result, kResultStatusFF);
    commands = bus.TakeCommands();
    EXPECT_TRUE(Sent(kCmdWriteParams));
    EXPECT_FALSE(Sent(kCmdWriteKeyMap));
    ExpectBracketsClosed();

    FailOn(kCmdWriteKeyMap);
    EXPECT_EQ(Write().result, kResultStatusFF);
    ExpectBracketsClosed();
}

TEST_F(KeyboardProfileWriteTest, AColourGroupPastTheAddressSpaceIsRefusedBeforeAnythingIsSent)
{
    // This group times the page size is 0x10000, the first offset past 16 bits; the write must
    // refuse it with kResultWriteFailed.
    profile.colours->group = 0x10000 / kColourPageSize;
    EXPECT_EQ(Write().result, kResultWriteFailed);
    commands = bus.TakeCommands();
    // The settings record names the group: it stays back with the page.
    EXPECT_FALSE(Sent(kCmdWriteParams));
    EXPECT_FALSE(Sent(kCmdWritePage));
    EXPECT_FALSE(Sent(kCmdWriteKeyMap));
    ExpectBracketsClosed();
}

TEST_F(KeyboardProfileWriteTest, ALayoutNotYetKnownIsReadFirstAndKept)
{
    // An empty read marks the layout unknown. The write must fetch it, store it back into read and
    // use it for the key map.
    read = KeyboardLayoutRead{};
    const KeyboardProfileWriteResult written = Write();
    EXPECT_EQ(written.result, kResultSuccess);
    EXPECT_TRUE(read.Known());
    EXPECT_EQ(read.layout.positions, 122);
    const auto keyMap = *bus.hub->Dump("keyboard", sim::Region::KeyMap);
    // Position 0 of the written key map holds key 0's factory code.
    EXPECT_EQ((FunctionCode{keyMap[0], keyMap[1], keyMap[2]}), FactoryKeyCodes()[0]);
}

TEST_F(KeyboardProfileWriteTest, ALayoutThatCannotBeReadSendsNothingAndSaysWhichReadIsMissing)
{
    read = KeyboardLayoutRead{};
    const auto keyMapBefore = *bus.hub->Dump("keyboard", sim::Region::KeyMap);
    const auto parametersBefore = *bus.hub->Dump("keyboard", sim::Region::Parameters);
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFF;
    fault.command = kCmdReadKeyMap;
    // The layout read fails on every attempt, so no retry inside the writes can succeed.
    fault.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("keyboard", fault), "");
    // Each public write entry point is tried in turn. Each must fail the same way, name the key
    // layout as the missing read and leave read unknown.
    for (const auto& write : std::vector<std::function<KeyboardProfileWriteResult()>>{
             [&] { return Write(); },
             [&] { return WriteKeyboardKeys(link, read, profile.keys, std::nullopt); },
             [&] { return WriteKeyboardKeyTableOf(link, read, profile.keys, 0, 0); },
             [&] { return WriteKeyboardCustomColours(link, read, *profile.colours); }}) {
        const KeyboardProfileWriteResult written = write();
        EXPECT_EQ(written.result, kResultStatusFF);
        EXPECT_EQ(written.missing, DeviceRead::KeyLayout);
        EXPECT_FALSE(read.Known());
    }
    commands = bus.TakeCommands();
    EXPECT_FALSE(Sent(kCmdWriteParams));
    EXPECT_FALSE(Sent(kCmdWriteKeyMap));
    EXPECT_FALSE(Sent(kCmdWritePage));
    EXPECT_FALSE(Sent(kCmdWriteMacros));
    // The simulated key map and parameters are unchanged byte for byte, so nothing was written
    // before the layout read failed.
    EXPECT_EQ(*bus.hub->Dump("keyboard", sim::Region::KeyMap), keyMapBefore);
    EXPECT_EQ(*bus.hub->Dump("keyboard", sim::Region::Parameters), parametersBefore);
    ExpectBracketsClosed();
}

TEST_F(KeyboardProfileWriteTest, KeysWhoseMacroBlockDidNotFitGetTheirDefaultCodesAndAreNamed)
{
    // More events than any macro memory holds.
    const macros::MacroFolder folder(QString::fromStdString(macroFolder.Path()));
    Json::Value event(Json::objectValue);
    event["Action"] = "down";
    event["Type"] = 1;
    event["Button"] = 4;
    event["Delay"] = "1";
    Json::Value document(Json::objectValue);
    // Twenty thousand copies of one event are more than the macro memory holds, so the macro block
    // is cut short.
    for (int i = 0; i < 20000; ++i)
        document["Events"].append(event);
    ASSERT_TRUE(folder.WriteMacroDocument(QStringLiteral("big"), document));
    ASSERT_TRUE(folder.WriteList({{QStringLiteral("Big"), QStringLiteral("big")}}));
    constexpr int kQ = 43;
    // Q is given a code that is not its factory one, and its key field is set to its own index.
    profile.keys[kQ].key = kQ;
    profile.keys[kQ].current = {0x70, 0, 0};
    const KeyboardProfileWriteResult written = Write();
    EXPECT_EQ(written.result, kResultSuccess);
    EXPECT_GT(written.macros, 0);
    // The write still succeeds and sends macros, but lists Q as the one key put back to its
    // factory code.
    EXPECT_EQ(written.revertedKeys, (std::vector<std::uint16_t>{kQ}));
    // Q plays no slot of the block the keyboard holds: it is Q again.
    const int position = read.layout.positionOfKey[kQ];
    const auto keyMap = *bus.hub->Dump("keyboard", sim::Region::KeyMap);
    EXPECT_EQ((FunctionCode{keyMap[3 * position], keyMap[3 * position + 1], keyMap[3 * position + 2]}),
              FactoryKeyCodes()[kQ]);
}

TEST_F(KeyboardProfileWriteTest, AClosedLinkSendsNothing)
{
    // With the link closed, the write gives kResultNoReply and no command reaches the bus.
    link.SetOpen(false);
    EXPECT_EQ(Write().result, kResultNoReply);
    EXPECT_TRUE(bus.TakeCommands().empty());
}

TEST_F(KeyboardProfileWriteTest, TheColourPageHoldsEachKeysScaledColourAtItsLight)
{
    // Every other key's colour is default-constructed, so only key 43's light should carry
    // non-zero bytes.
    std::vector<CustomColour> colours(kKeyboardKeys);
    colours[43] = {255, 128, 2, 128};
    const KeyboardImage page = CustomColourPage(read.layout, colours);
    const int light = read.layout.lightOfKey[43];
    ASSERT_NE(light, kNoKeyEntry);
    // Scaled by brightness 128 over 256 and rounded down: 255 gives 127, 128 gives 64 and 2 gives
    // 1.
    EXPECT_EQ(page[3 * light], 127);
    EXPECT_EQ(page[3 * light + 1], 64);
    EXPECT_EQ(page[3 * light + 2], 1);
    // All bytes except key 43's three are zero, so the colour lands only at that key's light
    // index.
    EXPECT_EQ(std::count(page.begin(), page.end(), 0), int(page.size()) - 3);
}

}  // namespace
}  // namespace q31::test
