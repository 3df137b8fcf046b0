/*
 * Turns the lighting editor's notifications on a device page into changed light settings.
 * HandleLightingNotify finds the page and its editor and lets the keyboard's custom-group controls
 * and the palette's drag end go first. It then reads the page's current settings bytes, lets
 * ChangeLight edit a copy, and hands the copy to StoreAndSendLight. That function stores, saves
 * and applies the settings, runs the editor updates ChangeLight returned, and writes the settings
 * record. A finished zone drag on the mouse's key-light panel is checked with CoversEveryLed
 * before the profile is reloaded and sent.
 */
#include "app/lighting_owner.h"

#include "controls/device_key_button_ui.h"
#include "controls/indexed_name.h"
#include "devices/effect_steps.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/keyboard/keyboard_settings_record.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "lighting/colour_text.h"
#include "lighting/light_control_ui.h"
#include "ui/control_look.h"

#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <optional>

namespace q31::app {
namespace {

using Component = CLightControlUI::Component;

using namespace q31::devices;

const QString kSwatchPrefix = QStringLiteral("color_option_");
const QString kLedPrefix = QStringLiteral("light_");

// Returns the nearest device page holding the control, the control itself included, or null
// outside any page.
CHalvorinUSBDevice* PageOf(QWidget* control)
{
    for (QWidget* parent = control; parent; parent = parent->parentWidget()) {
        if (auto* page = qobject_cast<CHalvorinUSBDevice*>(parent))
            return page;
    }
    return nullptr;
}

// True only when both the notification type and the sender's object name match exactly.
bool Is(const TNotifyUI& msg, const char* type, const char* name)
{
    return msg.sType == QLatin1String(type) && msg.pSender->objectName() == QLatin1String(name);
}

// Packs the three colour bytes under the opaque bits: red 0x12, green 0x34 and blue 0x56 give
// kOpaque | 0x123456.
DWORD ColourOf(const LightSettings& light)
{
    return CLightControlUI::kOpaque | DWORD(light[kSettingRed]) << 16 | DWORD(light[kSettingGreen]) << 8 | light[kSettingBlue];
}

// A chosen colour replaces the spectrum.
void TakeColour(LightSettings& light, DWORD argb)
{
    // Each cast keeps one byte: 0xFF123456 stores 0x12, 0x34 and 0x56, and the top byte is
    // dropped.
    light[kSettingRed] = std::uint8_t(argb >> 16);
    light[kSettingGreen] = std::uint8_t(argb >> 8);
    light[kSettingBlue] = std::uint8_t(argb);
    light[kSettingMultiColour] = 0;
}

// Maps the three RGB edit boxes to their component; any other name gives nullopt, so ChangeLight
// skips its edit-box branch.
std::optional<Component> EditComponent(const QString& name)
{
    if (name == QLatin1String("deng_edit_R"))
        return Component::Red;
    if (name == QLatin1String("deng_edit_G"))
        return Component::Green;
    if (name == QLatin1String("deng_edit_B"))
        return Component::Blue;
    return std::nullopt;
}

// Anything other than red or green maps to blue, so callers pass only the three real components.
std::size_t ByteOf(Component component)
{
    return component == Component::Red ? kSettingRed : component == Component::Green ? kSettingGreen : kSettingBlue;
}

void ShowComponents(CLightControlUI& editor, const LightSettings& light)
{
    for (Component component : {Component::Red, Component::Green, Component::Blue})
        editor.SetRgbText(component, QString::number(light[ByteOf(component)]));
}

// A level or an index from a control, as the one byte the settings hold.
std::optional<std::uint8_t> ByteValue(WPARAM value, int limit)
{
    // WPARAM is unsigned, so only the upper bound needs checking. With limit 4, a level of 3 gives
    // 3, while 5 gives nullopt and ChangeLight rejects the notification.
    if (value > WPARAM(limit))
        return std::nullopt;
    return std::uint8_t(value);
}

// The brightness and speed sliders run from 0 to 4; combo indices may use the whole byte.
constexpr int kHighestLevel = 4;
constexpr int kHighestIndex = 255;

// Changes the settings for the notification. Editor updates that show the
// stored colour are returned, to run once the device has the settings.
std::optional<std::function<void()>> ChangeLight(const TNotifyUI& msg, CLightControlUI& editor, LightSettings& light)
{
    // Returned for changes that need no editor update after sending. Returning nullopt instead
    // means the notification changed nothing, and nothing is sent.
    const std::function<void()> nothing = [] {};
    const QString name = msg.pSender->objectName();
    if (Is(msg, "itemselect", "light_combo_modeSelect")) {
        const auto effect = ByteValue(msg.wParam, kHighestIndex);
        if (!effect)
            return std::nullopt;
        light[kSettingEffect] = *effect;
        // The editor's layout follows the new effect at once, before the device has the settings.
        editor.UpdateLayout(*effect);
        return nothing;
    }
    if (Is(msg, "itemselect", "light_combo_ZZCCmodeSelect")) {
        const auto secondary = ByteValue(msg.wParam, kHighestIndex);
        // The secondary mode byte exists only for keyboards; on other device kinds the
        // notification is ignored.
        if (!secondary || editor.GetDeviceKind() != CHalvorinKeyboardDevice::kKindNumber)
            return std::nullopt;
        light[kKeyboardZzccLedMode] = *secondary;
        return nothing;
    }
    if (Is(msg, "valuechanged", "deng_light_slider") || Is(msg, "valuechanged", "deng_speed_slider")) {
        const auto level = ByteValue(msg.wParam, kHighestLevel);
        if (!level)
            return std::nullopt;
        // Both sliders share one branch; the sender's name picks which byte is written.
        light[name == QLatin1String("deng_light_slider") ? kSettingBrightness : kSettingSpeed] = *level;
        return nothing;
    }
    if (msg.sType == QLatin1String("selectchanged") &&
        (name == QLatin1String("deng_FXL_check") || name == QLatin1String("deng_FXR_check"))) {
        // The side the user leaves reports too; only the one chosen counts.
        if (msg.wParam == 0)
            return std::nullopt;
        // Left stores 1, right stores 0, and the editor is shown the stored value.
        light[kSettingDirection] = name == QLatin1String("deng_FXL_check") ? 1 : 0;
        editor.SetDirection(light[kSettingDirection]);
        return nothing;
    }
    if (Is(msg, "selectchanged", "deng_7color_check")) {
        // Any nonzero wParam turns multi-colour on; zero turns it off.
        light[kSettingMultiColour] = msg.wParam != 0 ? 1 : 0;
        return nothing;
    }
    if (Is(msg, "colorchanged", "deng_Color_Pallet")) {
        // The colour is read back from the editor's palette, not from the notification.
        const DWORD colour = editor.GetPaletteColour();
        TakeColour(light, colour);
        // The lambda copies light after TakeColour, so it shows exactly what was stored. It
        // captures the editor by reference, so the editor must outlive the StoreAndSendLight call
        // that runs it.
        return [&editor, light, colour] {
            ShowComponents(editor, light);
            editor.SetMultiColour(false);
            editor.ShowColourButton(colour);
        };
    }
    if (msg.sType == QLatin1String("click") && name.startsWith(kSwatchPrefix)) {
        const auto swatch = controls::SplitIndexedName(name);
        // startsWith alone would accept a name with no valid index, so SplitIndexedName must also
        // agree on the prefix.
        if (!swatch || swatch->prefix != kSwatchPrefix)
            return std::nullopt;
        const DWORD swatchColour = editor.GetSwatchColour(swatch->number);
        // A swatch colour of 0 counts as no swatch at that index, and nothing changes; any other
        // value is made opaque before use.
        if (swatchColour == 0)
            return std::nullopt;
        const DWORD colour = swatchColour | CLightControlUI::kOpaque;
        TakeColour(light, colour);
        return [&editor, light, colour] {
            ShowComponents(editor, light);
            editor.SetPaletteColour(colour);
            editor.SetMultiColour(false);
        };
    }
    if (const auto component = EditComponent(name); component && msg.sType == QLatin1String("killfocus")) {
        // The typed text is parsed when the box loses focus and then cast to one byte. The box is
        // rewritten with the parsed value, so it shows what was stored.
        const int value = lighting::ColourComponentOfText(editor.GetRgbText(*component));
        light[ByteOf(*component)] = std::uint8_t(value);
        // Taking back the colour it already holds clears the multi-colour flag, as every
        // single-colour edit does.
        TakeColour(light, ColourOf(light));
        return [&editor, light, component = *component, value] {
            editor.SetRgbText(component, QString::number(value));
            editor.SetPaletteColour(ColourOf(light));
            editor.SetMultiColour(false);
        };
    }
    return std::nullopt;
}

// The custom group combo and the two custom colour buttons; true when the
// notification was one of theirs.
bool OnKeyboardCustomLighting(CHalvorinUSBDevice& device, CLightControlUI& editor, const TNotifyUI& msg)
{
    // lit is true for the bright-colour button and false for the off-colour button, which is the
    // argument FillCustomGroup receives.
    const bool groupChosen = Is(msg, "itemselect", "light_combo_custommodeSelect");
    const bool lit = Is(msg, "click", "custom_bright_color_btn");
    if (!groupChosen && !lit && !Is(msg, "click", "custom_off_color_btn"))
        return false;
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(&device);
    // These three notifications are claimed even on a page that is not a keyboard, so
    // HandleLightingNotify stops there and sends nothing.
    if (!keyboard || editor.GetDeviceKind() != CHalvorinKeyboardDevice::kKindNumber)
        return true;
    if (groupChosen)
        keyboard->SelectCustomGroup(editor.GetSelectedCustomGroup());
    else
        keyboard->FillCustomGroup(lit);
    return true;
}

void OnZoneSelection(CHalvorinUSBDevice& device, QWidget& panel)
{
    std::vector<ZoneChoice> zones;
    // Each key button is checked under both its object name and its user data, so one button may
    // add two entries; CoversEveryLed only marks LEDs, so a duplicate marks the same LED again.
    for (const CDeviceKeyButtonUI* button : panel.findChildren<CDeviceKeyButtonUI*>()) {
        for (const QString& label : {button->objectName(), ui::GetUserData(button)}) {
            const auto led = controls::SplitIndexedName(label);
            if (led && led->prefix == kLedPrefix)
                zones.push_back({led->number, button->IsSelected() != 0, button->isHidden()});
        }
    }
    // Nothing is sent until the selected and hidden LEDs together cover every LED the page
    // reports.
    if (!CoversEveryLed(zones, device.GetLightCount()))
        return;
    // The profile is reloaded and the page refreshed before the settings record is written and the
    // profile applied.
    device.ReloadProfile();
    device.RefreshPage();
    const devices::ScreenSize screen = CHalvorinMouseDevice::PrimaryScreenSize();
    device.WriteSettings(0, 0, 1, screen.width, screen.height);
    device.ApplyProfile();
}

}  // namespace

bool CoversEveryLed(const std::vector<ZoneChoice>& zones, int ledCount)
{
    // Example with ledCount 3: zones {0 selected}, {1 hidden} and {2 selected} give true. Without
    // the zone for LED 2 the result is false, and with only hidden zones it is false too. LED
    // numbers outside 0 to ledCount-1 are ignored.
    if (ledCount <= 0 || std::ranges::none_of(zones, &ZoneChoice::selected))
        return false;
    std::vector<bool> covered(std::size_t(ledCount), false);
    for (const ZoneChoice& zone : zones) {
        if (zone.led >= 0 && zone.led < ledCount && (zone.selected || zone.hidden))
            covered[std::size_t(zone.led)] = true;
    }
    return std::ranges::all_of(covered, std::identity{});
}

void RegisterLightingOwner(CNotifyOwners& owners, std::function<void(CHalvorinUSBDevice&)> startSameMode)
{
    owners.Register(NotifyOwner::Lighting, [startSameMode = std::move(startSameMode)](TNotifyUI& msg) {
        // This click never reaches HandleLightingNotify, and one whose sender is outside any
        // device page is dropped.
        if (Is(msg, "click", "deng_same_mode")) {
            if (CHalvorinUSBDevice* device = PageOf(msg.pSender))
                startSameMode(*device);
            return;
        }
        HandleLightingNotify(msg);
    });
}

bool HandleLightingNotify(const TNotifyUI& msg)
{
    // The return value tells the caller whether the notification was taken: it is false for no
    // page, no editor, an unhandled control or a rejected value.
    CHalvorinUSBDevice* device = msg.pSender ? PageOf(msg.pSender) : nullptr;
    if (!device)
        return false;
    // A finished drag is acted on only for the mouse key-light panel, and false is returned either
    // way.
    if (msg.sType == QLatin1String("click_select_end")) {
        if (msg.pSender->objectName() == QLatin1String("mouse_device_key_light"))
            OnZoneSelection(*device, *msg.pSender);
        return false;
    }
    CLightControlUI* editor = device->LightEditor();
    if (!editor)
        return false;
    // The custom-group controls are checked before ChangeLight, which has no branch for them.
    if (OnKeyboardCustomLighting(*device, *editor, msg))
        return true;
    // The drag has ended: the last colour goes to disk now.
    if (Is(msg, "colorpicked", "deng_Color_Pallet")) {
        device->FlushProfileSave();
        return true;
    }
    // ChangeLight edits a copy of the stored bytes; the page's own settings change only through
    // StoreAndSendLight.
    LightSettings light = device->GetLightSettingsBytes();
    const auto showStored = ChangeLight(msg, *editor, light);
    if (!showStored)
        return false;
    // The device leaves the same mode for its own lighting.
    device->CommandLink().SetEffectPause(false);
    // Palette drag steps are saved through SaveProfileSoon; every other change is saved at once.
    const bool dragged = Is(msg, "colorchanged", "deng_Color_Pallet");
    StoreAndSendLight(*device, light, *showStored, dragged ? LightKept::InProfileSoon : LightKept::InProfile);
    return true;
}

void StoreAndSendLight(CHalvorinUSBDevice& device, const LightSettings& light, const std::function<void()>& applied,
                       LightKept kept)
{
    // The settings bytes are packed into the four words the device's setter takes.
    const LightWords words = PackLightWords(light);
    device.SetLightSettings(words[0], words[1], words[2], words[3]);
    // ForNow calls neither save, so the change lasts only until the profile's lighting is applied
    // again.
    if (kept == LightKept::InProfileSoon)
        device.SaveProfileSoon();
    else if (kept == LightKept::InProfile)
        device.SaveProfile();
    device.ApplyProfile();
    // An empty applied is allowed, as the header's default gives.
    if (applied)
        applied();
    const devices::ScreenSize screen = CHalvorinMouseDevice::PrimaryScreenSize();
    device.WriteSettings(0, 0, 1, screen.width, screen.height);
}

}  // namespace q31::app
