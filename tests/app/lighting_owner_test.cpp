// The lighting editor on the keyboard, mouse and mouse pad pages the program ships, over
// the simulated devices: what each change leaves in the settings record the
// device holds, in the profile and on the editor.
#include "app/lighting_owner.h"

#include "controls/device_key_button_ui.h"
#include "controls/select_panel_ui.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "lighting/light_control_ui.h"
#include "platform/folders.h"
#include "protocol/command_codes.h"
#include "tests/devices/device_test_support.h"
#include "ui/button_ui.h"
#include "ui/color_palette_ui.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace q31::test {
namespace {

// Where the settings record carries the lighting, on all three devices.
enum RecordByte { kMode = 1, kBrightness = 2, kTurnedSpeed = 3, kDirection = 4, kMultiColour = 5, kRed = 6 };

// Fixture that builds one shipped device page, binds it to a simulated device on the test bus, and
// then drives the lighting through the same notification handler the main window uses. Results are
// read back from three places: the simulated device's parameter region, the page's profile, and
// the editor's controls.
class LightingOwnerTest : public ::testing::Test {
protected:
    // The order of steps matters. The page must be created before it is connected, and it must be
    // activated after it is connected, so that its first read comes from the simulator. The name
    // "mousepad" maps to the folder kind "MousePad"; any other name is used as given, so
    // "keyboard" stays "keyboard".
    void Open(const char* skin, const char* device, std::uint16_t type, int lightCount)
    {
        // The device's folder: the simulator's name but for the pad's.
        const QString kind = device == std::string("mousepad") ? QStringLiteral("MousePad") : QString::fromLatin1(device);
        // Deleting the device's user-data folder means no profile saved by an earlier test can
        // seed this page.
        QDir(UserDataFolder(kind)).removeRecursively();
        page = builder.BuildShipped(skin);
        ASSERT_NE(page, nullptr);
        page->SetKindName(kind);
        // The light count is set before CreatePage, so the page is built for that many LEDs: 0 for
        // the keyboard, 15 for the mouse and the pad.
        page->SetLightCount(lightCount);
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        ASSERT_TRUE(bus.Connect(page->CommandLink(), device, type));
        // Record() reads this device name's parameter region back from the hub.
        m_device = device;
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
        editor = page->LightEditor();
        ASSERT_NE(editor, nullptr);
        // Commands sent while opening are drained here, so a test's own TakeCommands sees only the
        // traffic its changes cause.
        bus.TakeCommands();
    }

    // This waits until the page has no device work left, then waits another 20 ms so queued events
    // can land. The comma expression makes that wait always count as true, so the result is
    // WaitForDeviceWork's own. If that wait fails, the 20 ms wait is skipped.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    template <class Control>
    Control* Find(const char* name) const
    {
        // findChild searches the whole widget tree under the page by object name and returns null
        // when nothing matches.
        return page->findChild<Control*>(QString::fromLatin1(name));
    }

    // The control's notification as the main window hands it to the lighting.
    bool Send(const char* type, QWidget* sender, WPARAM wParam = 0)
    {
        // EXPECT is used rather than ASSERT because the helper returns a value. A null sender
        // fails the test and reports the notification as not handled.
        EXPECT_NE(sender, nullptr);
        if (!sender)
            return false;
        // lParam is always 0. wParam carries what the control reports: a combo index, a slider
        // value, or 1 or 0 for an option.
        const TNotifyUI msg{QString::fromLatin1(type), sender, wParam, 0};
        // The returned flag is what the tests check. False means the lighting did not act, as for
        // an option being unselected or the mouse's secondary combo.
        const bool handled = app::HandleLightingNotify(msg);
        // This wait runs whether or not the notification was handled, so the next Record() sees
        // every write the change caused.
        EXPECT_TRUE(WaitForResults());
        return handled;
    }

    bool SelectEffect(int index)
    {
        auto* combo = Find<QComboBox>("light_combo_modeSelect");
        // Signals are blocked while the index is set, so the lighting hears about the change only
        // through the Send below, in the way the main window would hand it over.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
        return Send("itemselect", combo, WPARAM(index));
    }

    bool MoveSlider(const char* name, int value)
    {
        auto* slider = Find<QSlider>(name);
        // Same as in SelectEffect: the slider moves silently, and only the explicit "valuechanged"
        // reaches the lighting.
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
        return Send("valuechanged", slider, WPARAM(value));
    }

    bool TypeInto(const char* edit, const char* text)
    {
        // The text is set unblocked, and the lighting reads it when "killfocus" is sent.
        // Afterwards the tests check that the field shows the clamped value that was written.
        Find<QLineEdit>(edit)->setText(QString::fromLatin1(text));
        return Send("killfocus", Find<QLineEdit>(edit));
    }

    // Returns a copy of the simulated device's whole parameter region, indexed by RecordByte.
    std::vector<std::uint8_t> Record() const { return *bus.hub->Dump(m_device, sim::Region::Parameters); }

    std::array<std::uint8_t, 3> RecordColour() const
    {
        const auto record = Record();
        // Red, green and blue sit next to each other at bytes 6, 7 and 8.
        return {record[kRed], record[kRed + 1], record[kRed + 2]};
    }

    SimBus bus;
    PageBuilder builder;
    // The page is held as the common device base; tests cast it to the keyboard class only when
    // they need the profile.
    CHalvorinUSBDevice* page = nullptr;
    CLightControlUI* editor = nullptr;
    std::string m_device;
};

TEST_F(LightingOwnerTest, KeyboardEffectLevelsAndDirectionReachItsRecordProfileAndPreview)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard, 0);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    // The effect is paused first, so the check below can show that choosing an effect clears the
    // pause.
    page->CommandLink().SetEffectPause(true);

    ASSERT_TRUE(SelectEffect(6));
    EXPECT_FALSE(page->CommandLink().EffectPause());
    EXPECT_EQ(Record()[kMode], 6);
    // The same effect index, 6, must appear in three places: the device's record, byte 0 of the
    // page's light settings, and byte 0 of the profile's light info.
    EXPECT_EQ(page->GetLightSettingsBytes()[0], 6);
    EXPECT_EQ(keyboard->Profile().ReadLightInfo()[0], 6);
    // Static has no speed.
    EXPECT_FALSE(Find<QWidget>("deng_speed_layout")->isEnabled());

    ASSERT_TRUE(SelectEffect(1));
    EXPECT_TRUE(Find<QWidget>("deng_speed_layout")->isEnabled());
    ASSERT_TRUE(MoveSlider("deng_light_slider", 2));
    ASSERT_TRUE(MoveSlider("deng_speed_slider", 1));
    ASSERT_TRUE(Send("selectchanged", Find<COptionUI>("deng_FXR_check"), 1));
    const auto record = Record();
    EXPECT_EQ(record[kMode], 1);
    EXPECT_EQ(record[kBrightness], 2);
    // The record stores speed turned around against 4. Slider 1 becomes 4 - 1 = 3, and in the pad
    // test slider 4 becomes 0.
    EXPECT_EQ(record[kTurnedSpeed], 4 - 1);
    // On the keyboard, choosing FXR gives direction byte 0. The mouse test confirms FXR gives 0
    // and FXL gives 1.
    EXPECT_EQ(record[kDirection], 0);
    EXPECT_FALSE(Find<COptionUI>("deng_FXL_check")->IsSelected());
    EXPECT_TRUE(Find<COptionUI>("deng_FXR_check")->IsSelected());
    // The side left behind reports too, and changes nothing.
    EXPECT_FALSE(Send("selectchanged", Find<COptionUI>("deng_FXL_check"), 0));

    // What the keyboard is sent is the profile's, also after a reload.
    keyboard->ReloadProfile();
    // The bytes sent after a reload hold the slider values themselves, brightness 2 and speed 1,
    // while the device's record holds the turned speed 3.
    EXPECT_EQ(page->GetLightSettingsBytes()[1], 2);
    EXPECT_EQ(page->GetLightSettingsBytes()[2], 1);
}

TEST_F(LightingOwnerTest, KeyboardColourFromSwatchAndEditsTurnsMultiColourOffAndLandsInRange)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard, 0);
    ASSERT_TRUE(SelectEffect(6));
    ASSERT_TRUE(Send("selectchanged", Find<COptionUI>("deng_7color_check"), 1));
    EXPECT_EQ(Record()[kMultiColour], 1);

    auto* swatch = Find<CButtonUI>("color_option_0");
    ASSERT_TRUE(Send("click", swatch));
    // GetBkColor is 0xAARRGGBB. The shifts by 16 and 8 and the cast to a byte pick out red, green
    // and blue, which must match the record and the R edit.
    const DWORD swatchColour = swatch->GetBkColor();
    EXPECT_EQ(Record()[kMultiColour], 0);
    EXPECT_EQ(RecordColour(), (std::array<std::uint8_t, 3>{std::uint8_t(swatchColour >> 16),
                                                          std::uint8_t(swatchColour >> 8), std::uint8_t(swatchColour)}));
    EXPECT_FALSE(editor->GetMultiColour());
    EXPECT_EQ(editor->GetRgbText(CLightControlUI::Component::Red), QString::number((swatchColour >> 16) & 0xFF));
    // The alpha byte is masked off, because only the RGB part of the palette colour is compared.
    EXPECT_EQ(editor->GetPaletteColour() & 0xFFFFFF, swatchColour & 0xFFFFFF);

    ASSERT_TRUE(TypeInto("deng_edit_R", "-5"));
    ASSERT_TRUE(TypeInto("deng_edit_G", "300"));
    ASSERT_TRUE(TypeInto("deng_edit_B", ""));
    // Each edit is clamped to 0 to 255: "-5" becomes 0, "300" becomes 255, and the empty ""
    // becomes 0. Each field is rewritten with its clamped value.
    EXPECT_EQ(RecordColour(), (std::array<std::uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(Find<QLineEdit>("deng_edit_R")->text(), QStringLiteral("0"));
    EXPECT_EQ(Find<QLineEdit>("deng_edit_G")->text(), QStringLiteral("255"));
    EXPECT_EQ(Find<QLineEdit>("deng_edit_B")->text(), QStringLiteral("0"));
    // The preview button shows the clamped colour with full alpha: 0xFF alpha, then R 00, G FF, B
    // 00.
    EXPECT_EQ(Find<CButtonUI>("deng_colordp_btn")->GetBkColor(), 0xFF00FF00u);

    // A 20-digit number, far past the 64-bit range, still clamps to 255 rather than wrapping.
    ASSERT_TRUE(TypeInto("deng_edit_B", "99999999999999999999"));
    EXPECT_EQ(RecordColour()[2], 255);
}

TEST_F(LightingOwnerTest, KeyboardSecondaryEffectAndCustomGroup)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard, 0);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    ASSERT_TRUE(SelectEffect(17));
    EXPECT_FALSE(Find<QWidget>("light_combo_ZZCCmodeSelectLayout")->isHidden());
    ASSERT_TRUE(Send("itemselect", Find<QComboBox>("light_combo_ZZCCmodeSelect"), 2));
    // Byte 9 is outside RecordByte. It takes the secondary combo's index, 2.
    EXPECT_EQ(Record()[9], 2);

    ASSERT_TRUE(SelectEffect(19));
    EXPECT_FALSE(Find<QWidget>("lightcustom_layout")->isHidden());
    // The editor's group selection is set first, then the combo's notification is handed over as
    // the window would.
    editor->SelectCustomGroup(2);
    EXPECT_TRUE(Send("itemselect", Find<QComboBox>("light_combo_custommodeSelect"), 2));
    EXPECT_EQ(keyboard->Profile().ReadCustomLightGroup(), 2);
    // The chosen group, 2, must reach the profile and byte 12 of the settings the page sends.
    EXPECT_EQ(page->GetLightSettingsBytes()[12], 2);
    page->RefreshPage();
    // After RefreshPage reloads the page, the editor still shows group 2, so the group is kept and
    // not reset.
    EXPECT_EQ(editor->GetSelectedCustomGroup(), 2);

    // The group's keys in the colour of the settings, then dark; in this mode the keyboard gets them.
    ASSERT_TRUE(Send("click", Find<CButtonUI>("color_option_0")));
    // Commands from the swatch click are drained, so the search below finds only what the bright
    // button sends.
    bus.TakeCommands();
    EXPECT_TRUE(Send("click", Find<CButtonUI>("custom_bright_color_btn")));
    // All 126 colour entries of group 2 are read from the profile, and every one must equal the
    // same colour value.
    const auto lit = keyboard->Profile().ReadCustomLightColors(2, 126);
    EXPECT_TRUE(std::ranges::all_of(lit, [](const CustomColour& colour) {
        return colour == CustomColour{0xFF, 0, 0, 0xFF};
    }));
    const auto commands = bus.TakeCommands();
    // The lit group is sent at once: a kCmdWritePage command must be among the commands taken.
    EXPECT_NE(std::ranges::find(commands, int(kCmdWritePage)), commands.end());
    EXPECT_TRUE(Send("click", Find<CButtonUI>("custom_off_color_btn")));
    // The off button leaves the group's first entry equal to a default-constructed CustomColour.
    EXPECT_EQ(keyboard->Profile().ReadCustomLightColors(2, 126)[0], CustomColour{});
}

TEST_F(LightingOwnerTest, MouseEffectPaletteAndDirectionReachItsRecord)
{
    Open("mousedevice.xml", "mouse", Mouse, 15);
    // The editor must be set up for the mouse before its controls are checked.
    ASSERT_EQ(editor->GetDeviceKind(), 2);
    ASSERT_TRUE(SelectEffect(3));
    EXPECT_EQ(Record()[kMode], 3);
    // Static on the mouse: a colour but no multi-colour and no speed.
    EXPECT_FALSE(Find<QWidget>("deng_7color_check")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("colorpallet_layout")->isEnabled());

    Find<CColorPaletteUI>("deng_Color_Pallet")->SetSelectColor(0xFF0000FF);
    ASSERT_TRUE(Send("colorchanged", Find<CColorPaletteUI>("deng_Color_Pallet")));
    // The palette colour 0xFF0000FF reaches the record as its low three bytes, R 0, G 0, B 255,
    // and the blue edit reads "255".
    EXPECT_EQ(RecordColour(), (std::array<std::uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(editor->GetRgbText(CLightControlUI::Component::Blue), QStringLiteral("255"));
    EXPECT_EQ(Find<CButtonUI>("deng_colordp_btn")->GetBkColor(), 0xFF0000FFu);

    ASSERT_TRUE(SelectEffect(0));
    ASSERT_TRUE(Send("selectchanged", Find<COptionUI>("deng_FXR_check"), 1));
    EXPECT_EQ(Record()[kDirection], 0);
    ASSERT_TRUE(Send("selectchanged", Find<COptionUI>("deng_FXL_check"), 1));
    EXPECT_EQ(Record()[kDirection], 1);
    // The mouse has no secondary effect.
    EXPECT_FALSE(Send("itemselect", Find<QComboBox>("light_combo_ZZCCmodeSelect"), 1));
}

TEST_F(LightingOwnerTest, MousePadEffectSpeedAndColourReachItsRecordAndItsOwnBytesStay)
{
    Open("mousepaddevice.xml", "mousepad", MousePad, 15);
    // As in the mouse test, the editor's device kind must be the pad's before anything is checked.
    ASSERT_EQ(editor->GetDeviceKind(), 3);
    ASSERT_TRUE(SelectEffect(7));
    EXPECT_EQ(Record()[kMode], 7);
    ASSERT_TRUE(SelectEffect(0));
    ASSERT_TRUE(MoveSlider("deng_speed_slider", 4));
    // Speed is turned here too: slider 4 is stored as 4 - 4 = 0.
    EXPECT_EQ(Record()[kTurnedSpeed], 0);
    Find<CColorPaletteUI>("deng_Color_Pallet")->SetSelectColor(0xFF102030);
    ASSERT_TRUE(Send("colorchanged", Find<CColorPaletteUI>("deng_Color_Pallet")));
    // The colour 0xFF102030 reaches the record as R 0x10, G 0x20, B 0x30, and multi-colour is
    // cleared.
    EXPECT_EQ(RecordColour(), (std::array<std::uint8_t, 3>{0x10, 0x20, 0x30}));
    EXPECT_EQ(Record()[kMultiColour], 0);
    // The direction lives in the profile; the record's byte and its tail are the pad's own.
    ASSERT_TRUE(Send("selectchanged", Find<COptionUI>("deng_FXR_check"), 1));
    const auto record = Record();
    // On the pad, choosing FXR gives direction byte 1, whereas the keyboard and the mouse store 0
    // for it.
    EXPECT_EQ(record[kDirection], 1);
    // Bytes 9 and 20 are compared with fixed values that the lighting change must leave as they
    // are.
    EXPECT_EQ(record[9], 0x10);
    EXPECT_EQ(record[20], 0xC0);
}

// Selecting every zone but one sends nothing to the device; selecting all of them sends the
// parameters again.
TEST_F(LightingOwnerTest, AMouseDragOverEveryZoneSendsTheProfileAgainAndAPartOfThemDoesNot)
{
    Open("mousedevice.xml", "mouse", Mouse, 15);
    auto* panel = Find<CSelectPanelUI>("mouse_device_key_light");
    ASSERT_NE(panel, nullptr);
    const auto buttons = panel->findChildren<CDeviceKeyButtonUI*>();
    for (CDeviceKeyButtonUI* button : buttons)
        button->SetSelected(q31::ui::GetUserData(button) != QStringLiteral("light_3"));
    Send("click_select_end", panel);
    // Taking the exchanges both checks that nothing was sent and empties the log for the second
    // drag.
    EXPECT_TRUE(bus.TakeExchanges().empty());
    for (CDeviceKeyButtonUI* button : buttons)
        button->SetSelected(1);
    Send("click_select_end", panel);
    const auto commands = bus.TakeExchanges();
    // With all zones covered, a kCmdWriteParams exchange must be among those recorded.
    EXPECT_NE(std::ranges::find(commands, int(kCmdWriteParams)), commands.end());
}

TEST(ZoneChoiceTest, EveryLedSelectedOrHiddenWithOneSelected)
{
    using app::ZoneChoice;
    // Read with the test's name, each entry is {LED, selected, hidden} against an LED count. LED 0
    // selected and LED 1 hidden cover both LEDs.
    EXPECT_TRUE(app::CoversEveryLed({{0, true, false}, {1, false, true}}, 2));
    // Both LEDs are hidden and none is selected, so this fails the "one selected" rule.
    EXPECT_FALSE(app::CoversEveryLed({{0, false, true}, {1, false, true}}, 2));
    EXPECT_FALSE(app::CoversEveryLed({{0, true, false}}, 2));
    // LEDs past the count do not count, nor make up for a missing one.
    EXPECT_FALSE(app::CoversEveryLed({{0, true, false}, {2, true, false}}, 2));
    // LED 7 is past the count of 2 and is ignored, while LEDs 0 and 1 are both selected.
    EXPECT_TRUE(app::CoversEveryLed({{0, true, false}, {1, true, false}, {7, false, false}}, 2));
    // No LEDs and a count of 0 is false: with nothing selected, an empty set does not count as
    // covered.
    EXPECT_FALSE(app::CoversEveryLed({}, 0));
}

}  // namespace
}  // namespace q31::test
