// Same mode and game events in the main window over the four simulated
// devices: what their records, their light records and the live frames that
// reach them show, and q31-msg driving the keyboard's lighting from outside.
#include "app/main_wnd.h"
#include "devices/halvorin_usb_device.h"
#include "lighting/light_control_ui.h"
#include "lighting/light_tables.h"
#include "protocol/command_codes.h"
#include "protocol/command_frame.h"
#include "tests/app/desktop_test.h"
#include "tests/app/simulated_desktop.h"
#include "tests/common/sanitizer_limits.h"
#include "tests/devices/device_test_support.h"
#include "ui/button_ui.h"
#include "ui/option_ui.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace q31::test {
namespace {

using Colour = std::array<std::uint8_t, 3>;

// General upper bound, in milliseconds, for the waits in these tests.
constexpr int kWaitMs = 5000;
// Fixed pause, in milliseconds, for the selector entries to activate their devices.
constexpr int kActivationMs = 700;
// Index of the mode byte in a simulated device's Parameters region.
constexpr std::size_t kRecordMode = 1;

class SyncLightingWindowTest : public DesktopTest {
protected:
    // Plugs all four devices by cable and waits for each one's pending work. Then it waits for the
    // keyboard's effect byte to read 4, so each test starts from a known state.
    void OpenAll()
    {
        QString error;
        m_window = OpenWindowShowing(*m_hub,
                                     {{"keyboard", sim::Route::Cable}, {"mouse", sim::Route::Cable},
                                      {"mousepad", sim::Route::Cable}, {"headset", sim::Route::Cable}},
                                     &error);
        ASSERT_TRUE(m_window) << error.toStdString();
        // Each device reads its settings once its selector entry activates it.
        QTest::qWait(kActivationMs);
        for (int kind : {kKindKeyboard, kKindMouse, kKindMousePad, kKindHeadset}) {
            ASSERT_NE(m_window->DeviceOfKind(kind), nullptr) << kind;
            ASSERT_TRUE(WaitForDeviceWork(*m_window->DeviceOfKind(kind)));
        }
        // The simulated keyboard ships in effect 4.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Device(kKindKeyboard).GetLightSettingsBytes()[0] == 4; }, kWaitMs));
    }

    // Dereferences without a check; OpenAll asserts first that each kind exists.
    CHalvorinUSBDevice& Device(int kind) const { return *m_window->DeviceOfKind(kind); }

    // Reads the mode the simulated device itself stores, as opposed to what the window shows. The
    // optional dump is dereferenced unchecked.
    int RecordMode(const char* device) const { return (*m_hub->Dump(device, sim::Region::Parameters))[kRecordMode]; }

    void StartSameModeOnKeyboard()
    {
        auto* button = Device(kKindKeyboard).findChild<CButtonUI*>(QStringLiteral("deng_same_mode"));
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->isHidden());
        ASSERT_TRUE(button->isEnabled());
        // The traffic log is cleared just before the click, so StreamedColours sees only the
        // frames sent from this point on.
        m_hub->Log().Clear();
        button->click();
        for (int kind : {kKindKeyboard, kKindMouse, kKindMousePad, kKindHeadset})
            ASSERT_TRUE(WaitForDeviceWork(Device(kind)));
    }

    // The first light of the live frames streamed to a device, in the order sent.
    std::vector<Colour> StreamedColours(const std::string& device) const
    {
        std::vector<Colour> colours;
        for (const sim::TrafficEntry& entry : m_hub->Log().Entries()) {
            // The prefix test uses the device name plus a space, so "mouse" does not also match
            // "mousepad" frames. Address 0 picks the first light, and the size test makes sure
            // three data bytes follow.
            if (entry.direction == sim::Direction::ToDevice && entry.source.rfind(device + " ", 0) == 0 &&
                entry.bytes.size() > kDataByte + 2 && entry.bytes[kCommandByte] == kCmdStreamLights &&
                entry.bytes[kAddressByte] == 0 && entry.bytes[kAddressByte + 1] == 0)
                colours.push_back({entry.bytes[kDataByte], entry.bytes[kDataByte + 1], entry.bytes[kDataByte + 2]});
        }
        return colours;
    }
};

// The spectrum at a brightness level, as the live frame scales it.
std::set<Colour> ScaledSpectrum(std::uint8_t level)
{
    std::set<Colour> colours;
    for (const lighting::Rgb& c : lighting::kSpectrum)
        colours.insert({std::uint8_t(c.r * level >> 8), std::uint8_t(c.g * level >> 8), std::uint8_t(c.b * level >> 8)});
    return colours;
}

TEST_F(SyncLightingWindowTest, SameOnAllDevicesFromTheKeyboardsSpectrumRunsEveryDeviceInStep)
{
    OpenAll();
    CHalvorinUSBDevice& keyboard = Device(kKindKeyboard);
    StartSameModeOnKeyboard();

    // The other devices switch to effect 1 in their settings, their editors and their own records,
    // while the keyboard keeps record mode 4 below.
    for (const auto& [kind, name] : {std::pair{kKindMouse, "mouse"}, {kKindMousePad, "mousepad"}, {kKindHeadset, "headset"}}) {
        CHalvorinUSBDevice& device = Device(kind);
        EXPECT_EQ(device.GetLightSettingsBytes()[0], 1) << name;
        EXPECT_EQ(device.LightEditor()->GetSelectedEffect(), 1) << name;
        EXPECT_EQ(RecordMode(name), 1) << name;
        EXPECT_TRUE(device.FollowsSyncLighting()) << name;
    }
    EXPECT_TRUE(keyboard.FollowsSyncLighting());
    EXPECT_EQ(RecordMode("keyboard"), 4);

    // Every light of every device carries the same record, and it moves on.
    const std::uint8_t level = lighting::BrightnessLevel(keyboard.GetLightSettingsBytes()[1]);
    std::set<DWORD> seen;
    QElapsedTimer clock;
    clock.start();
    // Polls until three distinct records have been seen shared by every light, or until the time
    // runs out.
    while (seen.size() < 3 && clock.elapsed() < kWaitMs) {
        QTest::qWait(20);
        // Records move on while all devices are read. A sample counts only if the keyboard's light
        // 0 still holds the record after the sweep, and up to five tries are made per poll.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const DWORD record = keyboard.GetDevedOzirav(0);
            bool same = true;
            for (int kind : {kKindKeyboard, kKindMouse, kKindMousePad, kKindHeadset}) {
                CHalvorinUSBDevice& device = Device(kind);
                for (int i = 0; i < device.GetLightCount(); ++i)
                    same = same && device.GetDevedOzirav(i) == record;
            }
            if (same && keyboard.GetDevedOzirav(0) == record) {
                // The record's top byte carries the brightness level.
                EXPECT_EQ(record >> 24, level);
                seen.insert(record);
                break;
            }
        }
    }
    EXPECT_GE(seen.size(), 3u);

    // The mouse and the pad are sent the frames on their cable, the spectrum at the keyboard's brightness.
    const std::set<Colour> spectrum = ScaledSpectrum(level);
    for (const std::string device : {"mouse", "mousepad"}) {
        std::vector<Colour> colours;
        // colours keeps the last snapshot, so the loop after this checks every frame sent, not
        // only the distinct colours.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            colours = StreamedColours(device);
            return std::set<Colour>(colours.begin(), colours.end()).size() >= 3;
        }, kWaitMs)) << device;
        for (const Colour& colour : colours)
            EXPECT_TRUE(spectrum.contains(colour)) << device << " " << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]);
    }
}

TEST_F(SyncLightingWindowTest, ADeviceWhoseBrightnessIsEditedLeavesAndTheOthersGoOn)
{
    OpenAll();
    StartSameModeOnKeyboard();
    CHalvorinUSBDevice& mouse = Device(kKindMouse);
    CHalvorinUSBDevice& pad = Device(kKindMousePad);
    auto* slider = mouse.findChild<QSlider*>(QStringLiteral("deng_light_slider"));
    ASSERT_NE(slider, nullptr);
    // As the arrow keys move it.
    slider->triggerAction(slider->value() > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    ASSERT_TRUE(WaitForDeviceWork(mouse));
    // Editing brightness drops only the mouse out of step. Its brightness byte takes the slider
    // value, and the pad's record keeps moving.
    EXPECT_FALSE(mouse.FollowsSyncLighting());
    EXPECT_EQ(mouse.GetLightSettingsBytes()[1], slider->value());
    EXPECT_TRUE(pad.FollowsSyncLighting());
    EXPECT_TRUE(Device(kKindKeyboard).FollowsSyncLighting());
    const DWORD before = pad.GetDevedOzirav(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pad.GetDevedOzirav(0) != before; }, kWaitMs));
}

TEST_F(SyncLightingWindowTest, WithOneDeviceShownSameModeIsWithdrawnAndNoDeviceFollows)
{
    QString error;
    m_window = OpenWindowShowing(*m_hub, {{"keyboard", sim::Route::Cable}, {"mouse", sim::Route::Cable}}, &error);
    ASSERT_TRUE(m_window) << error.toStdString();
    CHalvorinUSBDevice& keyboard = Device(kKindKeyboard);
    EXPECT_TRUE(keyboard.LightEditor()->IsSameModeAvailable());
    // The pause is set before the unplug, so the test can see that withdrawing same mode clears
    // it.
    keyboard.CommandLink().SetEffectPause(true);
    ASSERT_TRUE(m_hub->Unplug("mouse", sim::Route::Cable).empty());
    // With the mouse gone only one device is shown, so same mode is withdrawn and its button
    // hidden; plugging the mouse back brings it back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard.LightEditor()->IsSameModeAvailable(); }, kWaitMs));
    EXPECT_FALSE(keyboard.CommandLink().EffectPause());
    EXPECT_TRUE(keyboard.findChild<QWidget*>(QStringLiteral("deng_same_mode"))->isHidden());
    ASSERT_TRUE(m_hub->Plug("mouse", sim::Route::Cable).empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboard.LightEditor()->IsSameModeAvailable(); }, kWaitMs));
}

TEST_F(SyncLightingWindowTest, Q31MsgGameStartShowsEffect3OnTheKeyboardAndFiveSecondsLaterItsOwnAgain)
{
    Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
    OpenAll();
    CHalvorinUSBDevice& keyboard = Device(kKindKeyboard);
    auto* select = keyboard.GetSelectorEntry()->findChild<COptionUI*>(QStringLiteral("device_select"));
    ASSERT_NE(select, nullptr);
    // The keyboard is made the current device before the game event arrives.
    select->click();
    ASSERT_EQ(m_window->CurrentDevice(), &keyboard);

    QProcess program;
    // The trailing argument 3 matches the effect the keyboard is then expected to show.
    program.start(QStringLiteral(Q31_MSG_PROGRAM), {QStringLiteral("Game_Start"), QStringLiteral("0"), QStringLiteral("3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, kWaitMs));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QElapsedTimer sinceEvent;
    // The clock starts only after the program has exited and been checked.
    sinceEvent.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard.GetLightSettingsBytes()[0] == 3; }, kWaitMs));
    ASSERT_TRUE(WaitForDeviceWork(keyboard));
    EXPECT_EQ(RecordMode("keyboard"), 3);
    EXPECT_EQ(keyboard.LightEditor()->GetSelectedEffect(), 3);

    // Allows 5000 ms plus kWaitMs for the keyboard to return to effect 4. At least 4500 ms must
    // have passed, which leaves 500 ms of slack for the clock having started late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard.GetLightSettingsBytes()[0] == 4; }, 5000 + kWaitMs));
    EXPECT_GE(sinceEvent.elapsed(), 4500);
    ASSERT_TRUE(WaitForDeviceWork(keyboard));
    EXPECT_EQ(RecordMode("keyboard"), 4);
    EXPECT_EQ(keyboard.LightEditor()->GetSelectedEffect(), 4);
}

}  // namespace
}  // namespace q31::test
