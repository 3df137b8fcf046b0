// The keyboard's custom colours and the lighting editor's palette on the pages
// the program ships, over the simulated devices, with the notifications routed
// as the main window routes them: what a click or a drag leaves in the
// preview, in the profile on disk and on the simulated keyboard.
#include "app/key_set_owner.h"
#include "app/lighting_owner.h"
#include "app/notify_owners.h"
#include "app/profile_owner.h"

#include "controls/device_key_button_ui.h"
#include "devices/effect_steps.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "devices/light_records.h"
#include "lighting/light_control_ui.h"
#include "platform/folders.h"
#include "profiles/keyboard_profile_data.h"
#include "protocol/command_codes.h"
#include "tests/common/file_write_counter.h"
#include "tests/devices/device_test_support.h"
#include "ui/color_palette_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace q31::test {
namespace {

// Two key indices one apart: the tests paint Q and check that W keeps its own colour, then paint W
// and check that Q's bytes stay on the same colour page.
constexpr int kKeyQ = 43;
constexpr int kKeyW = 44;
// The index of the custom colour effect in the mode combo. It is also the value the settings
// record's effect byte is expected to hold after a profile switch.
constexpr int kCustomMode = devices::kCustomColourMode;
// The constructor's timer lambda ignores the id the owners ask for and only starts m_timer. Every
// timer the owners request therefore comes back to them under this one id, after the elapse they
// gave.
constexpr UINT kSwitchTimer = 1055;
// The byte of the simulated keyboard's parameters region that the tests expect to equal the index
// chosen in the custom group combo.
constexpr std::size_t kSettingsGroupByte = 25;

using Rgb = std::array<std::uint8_t, 3>;

// A colour page byte as the keyboard gets it: scaled by the full alpha of a painted key.
std::uint8_t OnPage(std::uint8_t value)
{
    // The product is taken in int and then truncated by the division, so a value never comes back
    // larger than itself. For example, 0xC0 gives 192*255/256 = 191.25, which becomes 191 (0xBF).
    // 0xFF gives 254, 0x10 gives 15, and 0 stays 0, which is why the tests write a literal 0 for
    // the zero channels.
    return std::uint8_t(value * 255 / 256);
}

// The fixture is also the manager's notifier: OpenKeyboard adds it with AddNotifier, so the page's
// notifications arrive in Notify and, when routed, go to the owners.
class DevicePagesTest : public ::testing::Test, public INotifyUI {
protected:
    DevicePagesTest()
    {
        // Single shot, so each request fires once. WaitForSwitch relies on this, because it waits
        // for the timer to be inactive again.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { owners.DispatchTimer(kSwitchTimer); });
        // The lighting owner is registered with a device callback that does nothing. Key
        // assignment notifications go straight to the key set handler.
        app::RegisterLightingOwner(owners, [](CHalvorinUSBDevice&) {});
        owners.Register(app::NotifyOwner::KeyAssignment, [](TNotifyUI& msg) { app::HandleKeySetNotify(msg); });
    }

    // The keyboard page on its cable (or through its receiver), routed like the main window's.
    void OpenKeyboard(std::uint16_t type = Keyboard)
    {
        // Each test starts without a profile left by an earlier test, because OnDisk and the
        // "before" values read the document the page writes.
        QDir(UserDataFolder(QStringLiteral("keyboard"))).removeRecursively();
        page = qobject_cast<CHalvorinKeyboardDevice*>(builder.BuildShipped("keyboarddevice.xml"));
        ASSERT_NE(page, nullptr);
        page->SetKindName(QStringLiteral("keyboard"));
        page->SetKeyCount(170);
        page->SetLightCount(170);
        page->CreatePage();
        // The profile owner is bound to the page before it is shown and connected, so the
        // profile's first load already goes through it.
        profiles.BindPage(*page);
        builder.manager.AddNotifier(this);
        builder.ShowAtWindowSize(*page);
        // The type picks the cable or the receiver connection; the receiver test expects the same
        // paint to write nothing to the device.
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "keyboard", type));
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
        // The preview keeps the colours it is given: no effect steps over them meanwhile.
        page->CommandLink().SetEffectPause(true);
    }

    // Only the types that the routing check accepts reach the owners; every other notification is
    // dropped here.
    void Notify(TNotifyUI& msg) override
    {
        if (app::IsRoutedNotification(msg.sType))
            owners.Dispatch(msg);
    }

    // The comma expression always yields true after a 20 ms wait, so the result rests on
    // WaitForDeviceWork alone. The wait is skipped when that fails.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    // Finds the sender by object name and builds the message the main window would route. A
    // missing sender records a failure and returns false without dispatching. Otherwise the result
    // says whether an owner took the message, after device work has settled.
    bool Dispatch(const char* type, const char* name, WPARAM wParam = 0)
    {
        auto* sender = page->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(sender, nullptr) << name;
        if (!sender)
            return false;
        TNotifyUI msg{QString::fromLatin1(type), sender, wParam, 0};
        const bool taken = owners.Dispatch(msg);
        EXPECT_TRUE(WaitForResults());
        return taken;
    }

    void Choose(const char* combo, int index)
    {
        auto* box = page->findChild<QComboBox*>(QString::fromLatin1(combo));
        ASSERT_NE(box, nullptr) << combo;
        // The combo's own signals are blocked, so the change reaches the owners once, through the
        // dispatched itemselect carrying the index.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
        EXPECT_TRUE(Dispatch("itemselect", combo, WPARAM(index)));
    }

    // The colour as the user types it into the editor's R, G and B fields.
    void PickColour(Rgb colour)
    {
        // Each field is committed by its own killfocus, as when the user leaves it, so a colour
        // takes three dispatches in R, G, B order.
        const char* edits[] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};
        for (int channel = 0; channel < 3; ++channel) {
            auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(edits[channel]));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::number(colour[std::size_t(channel)]));
            EXPECT_TRUE(Dispatch("killfocus", edits[channel]));
        }
    }

    void ClickKey(int key)
    {
        CDeviceKeyButtonUI* button = page->GetKeyButton(key);
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_TRUE(WaitForResults());
    }

    Rgb Preview(int key) const
    {
        // Read from the page's light record for the key, not from the device, so it shows what the
        // preview holds.
        const devices::LightColour light = devices::UnpackLightRecord(page->GetDevedOzirav(key));
        return {light.r, light.g, light.b};
    }

    Rgb OnDisk(int group, int key) const
    {
        // The profile document is loaded afresh from its path on every call, so the check sees
        // what was written to disk, not what the page holds in memory.
        CKeyboardProfiledata onDisk;
        onDisk.LoadDeviceSection(page->Profile().GetDocumentPath());
        const CustomColour c = onDisk.ReadCustomLightColors(group, devices::kKeyboardKeys)[std::size_t(key)];
        return {c.red, c.green, c.blue};
    }

    std::vector<std::uint8_t> Dump(sim::Region region) const { return *bus.hub->Dump("keyboard", region); }

    Rgb OnColourPage(int group, int key) const
    {
        const std::vector<std::uint8_t> pages = Dump(sim::Region::ColourPages);
        // The offset is group times the page size, plus three bytes per light, using the layout's
        // light index for the key rather than the key number. For example, group 2 with light 10
        // gives 2*kColourPageSize + 30.
        const std::size_t at = std::size_t(group) * devices::kColourPageSize + 3 * page->Layout().lightOfKey[key];
        return {pages[at], pages[at + 1], pages[at + 2]};
    }

    bool WaitForSwitch()
    {
        // Returns at once if no switch timer is pending. Otherwise it waits up to 3 s for the
        // owners' timer to have fired, then for the device work that it started.
        return QTest::qWaitFor([this] { return !m_timer.isActive(); }, 3000) && WaitForResults();
    }

    SimBus bus;
    PageBuilder builder;
    QTimer m_timer;
    // The owners' timer starter: the id is dropped and the elapse starts m_timer, and the request
    // always reports success.
    app::CNotifyOwners owners{[this](UINT, UINT elapseMs) {
        m_timer.start(int(elapseMs));
        return true;
    }};
    // Every prompt the profile owner may raise is answered at once without a window: the first
    // with true, the last two with empty strings.
    app::CProfileOwner profiles{owners, app::ProfilePrompts{
                                            [](const QString&) { return true; },
                                            [](const QString&) {},
                                            [] { return QString(); },
                                            [] { return QString(); },
                                        }};
    CHalvorinKeyboardDevice* page = nullptr;
};

TEST_F(DevicePagesTest, AKeyClickedInTheCustomModePaintsPreviewProfileGroupAndTheCablesColourPage)
{
    OpenKeyboard();
    Choose("light_combo_modeSelect", kCustomMode);
    // Taken before any paint, so the checks below can show that painting Q left W untouched in
    // both the preview and the profile.
    const Rgb wBefore = Preview(kKeyW);
    PickColour({0x10, 0xC0, 0x40});
    ClickKey(kKeyQ);
    EXPECT_EQ(Preview(kKeyQ), (Rgb{0x10, 0xC0, 0x40}));
    EXPECT_EQ(OnDisk(0, kKeyQ), (Rgb{0x10, 0xC0, 0x40}));
    // The profile keeps the typed bytes, but the device page gets them scaled: 0x10, 0xC0 and 0x40
    // arrive as 15, 191 and 63.
    EXPECT_EQ(OnColourPage(0, kKeyQ), (Rgb{OnPage(0x10), OnPage(0xC0), OnPage(0x40)}));
    // Another key keeps what it had; a second colour joins the first on the same page.
    EXPECT_EQ(Preview(kKeyW), wBefore);
    EXPECT_EQ(OnDisk(0, kKeyW), wBefore);
    PickColour({0xFF, 0, 0x80});
    ClickKey(kKeyW);
    EXPECT_EQ(OnColourPage(0, kKeyQ), (Rgb{OnPage(0x10), OnPage(0xC0), OnPage(0x40)}));
    EXPECT_EQ(OnColourPage(0, kKeyW), (Rgb{OnPage(0xFF), 0, OnPage(0x80)}));
    EXPECT_EQ(OnDisk(0, kKeyW), (Rgb{0xFF, 0, 0x80}));
}

TEST_F(DevicePagesTest, OutsideTheCustomModeOrOnTheKeyTabAClickPaintsNothing)
{
    OpenKeyboard();
    // Read before any paint, while the effect is still the one the fresh profile starts with.
    const Rgb before = OnDisk(0, kKeyQ);
    PickColour({0x10, 0xC0, 0x40});
    ClickKey(kKeyQ);
    EXPECT_EQ(OnDisk(0, kKeyQ), before);
    Choose("light_combo_modeSelect", kCustomMode);
    // Panel 2 is the key tab. There, the click selects Q for key assignment instead of painting
    // it, even in the custom mode.
    page->SelectFunctionPanel(2);
    ClickKey(kKeyQ);
    EXPECT_EQ(OnDisk(0, kKeyQ), before);
    EXPECT_EQ(page->GetSelectedKey(), kKeyQ);
}

TEST_F(DevicePagesTest, ThroughTheReceiverAPaintedKeyIsKeptButNothingIsWritten)
{
    OpenKeyboard(KeyboardReceiver);
    Choose("light_combo_modeSelect", kCustomMode);
    PickColour({0x10, 0xC0, 0x40});
    const std::vector<std::uint8_t> pagesBefore = Dump(sim::Region::ColourPages);
    auto* line = page->findChild<QLabel*>(QStringLiteral("device_status_line"));
    ASSERT_NE(line, nullptr);
    const bool lineShown = line->isVisible();
    // Drains the command log so that the loop at the end sees only the commands caused by the
    // click.
    bus.TakeCommands();
    ClickKey(kKeyQ);
    // The status line's visibility is compared with its own state before the click, whatever that
    // was.
    EXPECT_EQ(line->isVisible(), lineShown) << "nothing was tried, so nothing is told";
    EXPECT_EQ(Preview(kKeyQ), (Rgb{0x10, 0xC0, 0x40}));
    EXPECT_EQ(OnDisk(0, kKeyQ), (Rgb{0x10, 0xC0, 0x40}));
    EXPECT_EQ(Dump(sim::Region::ColourPages), pagesBefore);
    for (const int command : bus.TakeCommands())
        EXPECT_NE(command, kCmdWritePage);
}

TEST_F(DevicePagesTest, TheGroupAllOnAndAllOffReachTheSettingsRecordThePageAndThePreview)
{
    OpenKeyboard();
    Choose("light_combo_modeSelect", kCustomMode);
    PickColour({0x20, 0x40, 0xFF});
    // Index 2 of the group combo is group 2, as the parameters byte checked next shows.
    Choose("light_combo_custommodeSelect", 2);
    EXPECT_EQ(Dump(sim::Region::Parameters)[kSettingsGroupByte], 2);
    // The bright button paints every key of the chosen group with the picked colour: W stands for
    // all of them.
    EXPECT_TRUE(Dispatch("click", "custom_bright_color_btn"));
    EXPECT_EQ(Preview(kKeyW), (Rgb{0x20, 0x40, 0xFF}));
    EXPECT_EQ(OnColourPage(2, kKeyW), (Rgb{OnPage(0x20), OnPage(0x40), OnPage(0xFF)}));
    EXPECT_EQ(OnDisk(2, kKeyW), (Rgb{0x20, 0x40, 0xFF}));

    // Back to group 0: the keyboard is told and shows group 0's keys, and so does the page.
    Choose("light_combo_custommodeSelect", 0);
    EXPECT_EQ(Dump(sim::Region::Parameters)[kSettingsGroupByte], 0);
    // Going back to group 0 reloads the preview from group 0's colours, which are the ones saved
    // in the profile.
    EXPECT_EQ(Preview(kKeyW), OnDisk(0, kKeyW));
    EXPECT_NE(Preview(kKeyW), (Rgb{0x20, 0x40, 0xFF}));
    Choose("light_combo_custommodeSelect", 2);
    EXPECT_EQ(Preview(kKeyW), (Rgb{0x20, 0x40, 0xFF}));
    EXPECT_TRUE(Dispatch("click", "custom_off_color_btn"));
    EXPECT_EQ(Preview(kKeyW), (Rgb{0, 0, 0}));
    EXPECT_EQ(OnColourPage(2, kKeyW), (Rgb{0, 0, 0}));
    // The off button blacks out group 2 without changing which group is chosen.
    EXPECT_EQ(page->Profile().ReadCustomLightGroup(), 2);
}

TEST_F(DevicePagesTest, ASwitchBetweenTwoProfilesInTheCustomModeShowsAndWritesTheSecondsColours)
{
    OpenKeyboard();
    Choose("light_combo_modeSelect", kCustomMode);
    PickColour({0xFF, 0, 0});
    EXPECT_TRUE(Dispatch("click", "custom_bright_color_btn"));
    // A copy of the profile, switched to, which then gets blue keys.
    auto* profiles = page->findChild<QComboBox*>(QStringLiteral("device_profile_combo"));
    ASSERT_NE(profiles, nullptr);
    const int red = profiles->currentIndex();
    // The copy becomes the second entry and is switched to through the owners' timer, which
    // WaitForSwitch waits out.
    EXPECT_TRUE(Dispatch("click", "device_copy_btn"));
    ASSERT_TRUE(WaitForSwitch());
    ASSERT_EQ(profiles->count(), 2);
    // With exactly two entries at indices 0 and 1, the other profile is 1 - red; for example red 0
    // gives blue 1.
    const int blue = 1 - red;
    Choose("device_profile_combo", blue);
    ASSERT_TRUE(WaitForSwitch());
    PickColour({0, 0, 0xFF});
    EXPECT_TRUE(Dispatch("click", "custom_bright_color_btn"));
    ASSERT_EQ(Preview(kKeyQ), (Rgb{0, 0, 0xFF}));

    Choose("device_profile_combo", red);
    ASSERT_TRUE(WaitForSwitch());
    // The switch back restores the first profile's effect, the custom mode, along with its
    // colours.
    EXPECT_EQ(page->GetLightSettingsBytes()[devices::kSettingEffect], kCustomMode);
    EXPECT_EQ(Preview(kKeyQ), (Rgb{0xFF, 0, 0}));
    // The cable's colour page 0 is rewritten with the first profile's red, scaled as for any
    // painted key (0xFF becomes 254).
    EXPECT_EQ(OnColourPage(0, kKeyQ), (Rgb{OnPage(0xFF), 0, 0}));
    Choose("device_profile_combo", blue);
    ASSERT_TRUE(WaitForSwitch());
    EXPECT_EQ(Preview(kKeyQ), (Rgb{0, 0, 0xFF}));
    EXPECT_EQ(OnColourPage(0, kKeyQ), (Rgb{0, 0, OnPage(0xFF)}));
}

TEST_F(DevicePagesTest, TheFnKeyIsDisabledOnTheKeyTabOnly)
{
    OpenKeyboard();
    CDeviceKeyButtonUI* fn = page->GetKeyButton(CHalvorinKeyboardDevice::kFnKey);
    ASSERT_NE(fn, nullptr);
    EXPECT_TRUE(fn->isEnabled());
    page->SelectFunctionPanel(2);
    EXPECT_FALSE(fn->isEnabled());
    // The disabled button does not pass the click on, so Fn does not become the selected key.
    ClickKey(CHalvorinKeyboardDevice::kFnKey);
    EXPECT_NE(page->GetSelectedKey(), CHalvorinKeyboardDevice::kFnKey);
    page->SelectFunctionPanel(1);
    EXPECT_TRUE(fn->isEnabled());
}

TEST_F(DevicePagesTest, ADragOfTwoSecondsWritesTheProfileAtMostEvery250MsAndEndsWithTheLastColour)
{
    OpenKeyboard();
    auto* palette = page->findChild<CColorPaletteUI*>(QStringLiteral("deng_Color_Pallet"));
    ASSERT_NE(palette, nullptr);
    // An effect that takes a colour: the palette works.
    Choose("light_combo_modeSelect", 1);
    ASSERT_TRUE(palette->isVisible() && palette->isEnabled());
    // Counts writes of the profile document from this point on, so the writes made while opening
    // the page are not counted.
    FileWriteCounter writes(page->Profile().GetDocumentPath());
    bus.TakeCommands();
    // The mouse as the person moves it over the palette, button held.
    const auto mouse = [palette](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, palette->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(palette, &event);
    };
    QElapsedTimer dragging;
    dragging.start();
    const int y = palette->height() / 4;
    mouse(QEvent::MouseButtonPress, QPoint(1, y), Qt::LeftButton);
    constexpr int kSteps = 100;
    for (int step = 1; step <= kSteps; ++step) {
        // x runs from 1 + (width-2)/100 at step 1 to width-1 at step 100, along one row at a
        // quarter of the height.
        mouse(QEvent::MouseMove, QPoint(1 + step * (palette->width() - 2) / kSteps, y), Qt::LeftButton);
        // 100 moves 20 ms apart make the drag last about two seconds.
        QTest::qWait(20);
    }
    mouse(QEvent::MouseButtonRelease, QPoint(palette->width() - 1, y), Qt::NoButton);
    ASSERT_TRUE(WaitForResults());
    // The device followed the drag all along: one settings record per step.
    const std::vector<int> commands = bus.TakeCommands();
    // The device gets at least one settings write for every second step, at least 50 in all.
    EXPECT_GE(std::ranges::count(commands, int(kCmdWriteParams)), kSteps / 2);
    const int written = writes.Count();
    // At least two writes: one as the drag starts and one that leaves the last colour.
    EXPECT_GE(written, 2);
    // About two seconds, longer on a busy machine: one write at the start, then at most one per 250 ms.
    EXPECT_LE(written, 1 + int(dragging.elapsed() / 250) + 1) << dragging.elapsed() << " ms";
    EXPECT_LT(written, kSteps / 4);
    // The shifts below read red from bits 16 to 23, green from bits 8 to 15 and blue from bits 0
    // to 7 of the palette's last colour.
    const DWORD last = palette->GetSelectColor();
    CKeyboardProfiledata onDisk;
    onDisk.LoadDeviceSection(page->Profile().GetDocumentPath());
    const LightSettings light = onDisk.ReadLightInfo();
    EXPECT_EQ(light[devices::kSettingRed], std::uint8_t(last >> 16));
    EXPECT_EQ(light[devices::kSettingGreen], std::uint8_t(last >> 8));
    EXPECT_EQ(light[devices::kSettingBlue], std::uint8_t(last));
    // Once let go, nothing more is owed.
    QTest::qWait(300);
    EXPECT_EQ(writes.Count(), written);
}

}  // namespace
}  // namespace q31::test
