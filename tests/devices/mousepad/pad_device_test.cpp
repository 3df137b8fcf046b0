// The mouse pad page the program ships, over the simulated pad: what it asks
// at activation, the record a lighting change leaves in the pad, what a read
// takes in and what a failed one leaves alone, and the live preview.
#include "devices/mousepad/halvorin_mouse_pad_device.h"

#include "platform/folders.h"
#include "protocol/command_codes.h"
#include "tests/devices/device_test_support.h"
#include "ui/control_text.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace q31::test {
namespace {

// Given to the page as its light count in SetUp, before CreatePage builds the page; the preview
// test reads LED 7 of these.
constexpr int kPadLights = 15;
// The simulated pad's own record bytes 9-20, and its direction byte.
const std::vector<std::uint8_t> kPadsOwnBytes = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60,
                                                 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
// Writes must leave this byte as the pad holds it, because the profile's direction is not copied
// into the record.
constexpr std::uint8_t kPadsDirection = 1;

// Each test starts from a freshly built shipped pad page, connected to the simulated pad and
// activated, with the activation's device work already finished.
class PadDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the folder makes activation create ProfileList.ini anew, so the first test
        // cannot pass on a file left by an earlier run.
        QDir(UserDataFolder(QStringLiteral("MousePad"))).removeRecursively();
        // qobject_cast yields null if the skin builds some other class, and the ASSERT then stops
        // SetUp, so no test body runs on a null page.
        page = qobject_cast<CHalvorinMousePadDevice*>(builder.BuildShipped("mousepaddevice.xml"));
        ASSERT_NE(page, nullptr);
        // Kind name and light count are set before CreatePage, in the same order that Open in
        // page_lights_test uses.
        page->SetKindName(QStringLiteral("MousePad"));
        page->SetLightCount(kPadLights);
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        // "mousepad" is the name by which Dump, AddFault, ClearFaults and Brackets later reach
        // this simulated device.
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "mousepad", MousePad));
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
    }

    // The comma expression runs a 20 ms wait for queued results to be handled and always yields
    // true, so the result is WaitForDeviceWork's alone.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    std::vector<std::uint8_t> Record() const
    {
        // The dereference assumes Dump found the device; the record is the first kPadRecordSize
        // bytes of its parameter memory.
        const auto memory = *bus.hub->Dump("mousepad", sim::Region::Parameters);
        return {memory.begin(), memory.begin() + devices::kPadRecordSize};
    }

    std::vector<std::uint8_t> OwnBytes() const
    {
        const auto record = Record();
        return {record.begin() + devices::kPadOwnBytes, record.end()};
    }

    // The lighting editor's way to a change: settings, profile, record.
    void ChangeLight(int mode, int speed, devices::Rgb colour)
    {
        LightSettings light = page->GetLightSettingsBytes();
        light[devices::kSettingEffect] = std::uint8_t(mode);
        light[devices::kSettingSpeed] = std::uint8_t(speed);
        light[devices::kSettingMultiColour] = 0;
        light[devices::kSettingRed] = colour.r;
        light[devices::kSettingGreen] = colour.g;
        light[devices::kSettingBlue] = colour.b;
        // The settings are packed into four words, which are handed over as the editor hands them,
        // then saved to the profile, applied and written to the pad.
        const LightWords words = PackLightWords(light);
        page->SetLightSettings(words[0], words[1], words[2], words[3]);
        page->SaveProfile();
        page->ApplyProfile();
        page->WriteSettings(0, 0, 1, 1920, 1080);
        ASSERT_TRUE(WaitForResults());
    }

    void FailReads()
    {
        // Every read-params command is answered with status FE for as long as the fault stays in
        // place; an empty reply from AddFault means it was accepted.
        sim::SimFault fault;
        fault.kind = sim::FaultKind::StatusFE;
        fault.times = sim::SimFault::kAlways;
        fault.command = std::uint8_t(kCmdReadParams);
        ASSERT_EQ(bus.hub->AddFault("mousepad", fault), "");
    }

    SimBus bus;
    PageBuilder builder;
    CHalvorinMousePadDevice* page = nullptr;
};

TEST_F(PadDeviceTest, ActivationAsksForTheInformationInABracketAndTakesTheProfile)
{
    // The record comes in as many reports as it takes.
    std::vector<int> commands = bus.TakeExchanges();
    // std::unique only merges adjacent repeats, so the reports of one multi-report read count once
    // and the order of commands is still checked.
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
    EXPECT_EQ(commands, (std::vector<int>{kCmdBeginConfig, kCmdReadDeviceInfo, kCmdEndConfig}));
    EXPECT_TRUE(QFile::exists(UserDataFolder(QStringLiteral("MousePad")) + QStringLiteral("/ProfileList.ini")));
    // The shipped profile: flow, brightness 4, speed 2, multi-colour.
    const LightSettings light = page->GetLightSettingsBytes();
    EXPECT_EQ(light[devices::kSettingBrightness], 4);
    EXPECT_EQ(page->DeviceState()[devices::kPadBrightnessByte], 4);
    ASSERT_NE(page->LightEditor(), nullptr);
    EXPECT_EQ(page->LightEditor()->GetDeviceKind(), CHalvorinMousePadDevice::kKindNumber);
    EXPECT_EQ(page->LightEditor()->GetBrightness(), 4);
}

TEST_F(PadDeviceTest, ALightingChangeReachesTheRecordAndKeepsThePadsOwnBytes)
{
    // Discards the activation's traffic, so that only ChangeLight's exchanges are compared.
    bus.TakeExchanges();
    ChangeLight(6, 4, {1, 2, 3});
    // The pad's own bytes were not known yet: read first, then written back unchanged.
    std::vector<int> commands = bus.TakeExchanges();
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
    // Activation only read the device information, so the write needs a read-params first to learn
    // the pad's own bytes.
    EXPECT_EQ(commands, (std::vector<int>{kCmdReadParams, kCmdBeginConfig, kCmdWriteParams, kCmdEndConfig}));
    const auto record = Record();
    EXPECT_EQ(record[devices::kPadModeByte], 6);
    EXPECT_EQ(record[devices::kPadSpeedByte], 0);
    EXPECT_EQ(record[devices::kPadMultiColourByte], 0);
    // Bytes 6-8 hold red, green and blue as set.
    EXPECT_EQ((std::vector<std::uint8_t>{record[6], record[7], record[8]}), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(record[devices::kPadDirectionByte], kPadsDirection);
    EXPECT_EQ(OwnBytes(), kPadsOwnBytes);
    EXPECT_EQ(page->Profile().ReadLightInfo()[devices::kSettingEffect], 6);

    // Once known, a change is written without a read.
    ChangeLight(3, 1, {9, 9, 9});
    // This list is not deduplicated, so any repeated command would fail the test.
    const std::vector<int> again = bus.TakeExchanges();
    EXPECT_EQ(again, (std::vector<int>{kCmdBeginConfig, kCmdWriteParams, kCmdEndConfig}));
    EXPECT_EQ(Record()[devices::kPadSpeedByte], 3);
    EXPECT_EQ(OwnBytes(), kPadsOwnBytes);
}

TEST_F(PadDeviceTest, AReadTakesTheCurrentProfileAndTheRecordAsThePadHoldsIt)
{
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    // The pad's current profile, 0, is taken from the read.
    EXPECT_EQ(page->DeviceProfile(), 0);
    const devices::PadRecord& state = page->DeviceState();
    EXPECT_EQ(state[devices::kPadModeByte], 1);
    EXPECT_EQ(state[devices::kPadSpeedByte], 2);
    EXPECT_EQ(state[devices::kPadDirectionByte], kPadsDirection);
    EXPECT_TRUE(std::equal(kPadsOwnBytes.begin(), kPadsOwnBytes.end(), state.begin() + devices::kPadOwnBytes));
}

TEST_F(PadDeviceTest, AFailedReadKeepsTheStateSoTheNextWriteKeepsThePadsOwnBytes)
{
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    // The first sync has filled the state; from here every read fails, and the state must survive
    // that.
    FailReads();
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(page->DeviceState()[devices::kPadDirectionByte], kPadsDirection);
    // Clearing the fault lets ChangeLight's write through; the direction and own bytes it writes
    // come from the state kept from the first read.
    ASSERT_EQ(bus.hub->ClearFaults("mousepad"), "");

    ChangeLight(2, 2, {4, 5, 6});
    EXPECT_EQ(Record()[devices::kPadDirectionByte], kPadsDirection);
    EXPECT_EQ(OwnBytes(), kPadsOwnBytes);
}

TEST_F(PadDeviceTest, AWriteWhoseReadFailsSendsNothingAndSaysSoUnderTheProfileBar)
{
    // Reads fail before the pad's own bytes were ever read, so the write has nothing to merge the
    // lighting into.
    FailReads();
    bus.TakeCommands();
    ChangeLight(4, 1, {7, 7, 7});
    const std::vector<int> commands = bus.TakeCommands();
    // Without the own bytes no record is sent, and the pad's memory keeps its own bytes unchanged.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), int(kCmdWriteParams)), 0);
    EXPECT_EQ(OwnBytes(), kPadsOwnBytes);
    auto* line = page->findChild<QLabel*>(QStringLiteral("device_status_line"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(ui::TextId(line), QStringLiteral("device_read_missing_record_text"));
    // The profile keeps the change for the next write.
    EXPECT_EQ(page->Profile().ReadLightInfo()[devices::kSettingEffect], 4);
}

TEST(PadRecordLinkTest, AWriteReturnsTheLinksResult)
{
    SimBus bus;
    CDeviceLink link;
    ASSERT_TRUE(bus.Connect(link, "mousepad", MousePad));
    // WritePadRecord is called directly on a bare link, with no page involved, so only its
    // returned result is checked.
    const devices::PadRecord record{};
    EXPECT_EQ(devices::WritePadRecord(link, record, 0), kResultSuccess);
    sim::SimFault fault;
    // A status FF answer to the write comes back as kResultStatusFF rather than as a generic
    // failure.
    fault.kind = sim::FaultKind::StatusFF;
    fault.command = std::uint8_t(kCmdWriteParams);
    ASSERT_EQ(bus.hub->AddFault("mousepad", fault), "");
    EXPECT_EQ(devices::WritePadRecord(link, record, 0), kResultStatusFF);
    // The bracket was closed all the same.
    EXPECT_FALSE(bus.hub->Brackets("mousepad")->open);
    // A negative profile number gives kResultWriteFailed.
    EXPECT_EQ(devices::WritePadRecord(link, record, -1), kResultWriteFailed);
}

TEST_F(PadDeviceTest, ThePreviewPlaysTheModeAndStreamsItsLedsOnTheCable)
{
    ChangeLight(3, 4, {0, 255, 0});
    bool lit = false;
    // Polls for up to about a second, in 10 ms steps, until LED 7's packed record is green at
    // level 255.
    for (int i = 0; i < 100 && !lit; ++i) {
        QTest::qWait(10);
        lit = page->GetDevedOzirav(7) == devices::PackLightRecord({0, 255, 0, 255});
    }
    ASSERT_TRUE(lit);
    // Nothing paints the page: the light thread streams the frame by itself.
    const auto streamedAt7 = [&] {
        const auto frame = *bus.hub->Dump("mousepad", sim::Region::LightFrame);
        // The light frame holds three bytes per LED, so LED 7 sits at bytes 21-23.
        return std::vector<std::uint8_t>{frame[3 * 7], frame[3 * 7 + 1], frame[3 * 7 + 2]};
    };
    // The colour on the cable is scaled by the level: 255 × 255 = 65025, and 65025 >> 8 = 254 for
    // green.
    EXPECT_TRUE(QTest::qWaitFor([&] { return streamedAt7() == std::vector<std::uint8_t>{0, 255 * 255 >> 8, 0}; }, 3000));
    ASSERT_TRUE(WaitForResults());
    // At least one stream-lights command must have gone out while the preview ran.
    EXPECT_GT(std::ranges::count(bus.TakeCommands(), kCmdStreamLights), 0);
}

}  // namespace
}  // namespace q31::test
