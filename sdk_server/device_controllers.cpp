/*
 * Turns a DeviceState into the SDK controller that clients see, and turns a mode a client sets
 * back into light settings. KindOf maps the kind index to the SDK type, the name and the lighting
 * editor's kind. That editor kind is what DescribeDevice (through EffectMode) and LightOfMode both
 * pass to LayoutOfEffect, so an effect without a layout is neither described with controls nor
 * accepted back. DescribeDevice lists Direct first when it is allowed, then the effects, then adds
 * the zones and LED names through AddShape.
 */
#include "sdk_server/device_controllers.h"

#include "devices/effect_steps.h"
#include "devices/keyboard/keyboard_effect_tables.h"
#include "devices/keyboard/keyboard_layout.h"
#include "hid/hid_catalogue.h"
#include "lighting/light_layout_table.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace q31::sdk_server {
namespace {

using namespace q31::devices;

// Speed and brightness are clamped to this in both directions: a stored speed of 7 is shown as 4,
// and a client's 9 is stored as 4.
constexpr std::uint32_t kLevels = 4;  // brightness and speed levels 0-4

struct Kind {
    DeviceType type;
    const char* name;
    int editorKind;  // the lighting editor's kind number
};

// Every index other than keyboard, mouse and mouse pad, including out-of-range ones, describes the
// headset.
Kind KindOf(int kindIndex)
{
    switch (kindIndex) {
    case kKindKeyboard:
        return {DeviceType::Keyboard, "Q-31 Keyboard", 1};
    case kKindMouse:
        return {DeviceType::Mouse, "Q-31 Mouse", 2};
    case kKindMousePad:
        return {DeviceType::MouseMat, "Q-31 Mouse Pad", 3};
    default:
        return {DeviceType::Headset, "Q-31 Headset", 7};
    }
}

// The keyboard's effects that draw what the program gives them, or a custom
// group: not effects of the keyboard a client could pick.
bool OfferedEffect(int kindIndex, const EffectEntry& effect)
{
    if (!effect.visible)
        return false;
    return kindIndex != kKindKeyboard || (effect.index != 19 && effect.index != 29 && effect.index != 30);
}

// A value of -1 together with PerLed colour lets LightOfMode reject this mode, so choosing Direct
// never changes the stored effect.
SdkMode DirectMode()
{
    SdkMode mode;
    mode.name = "Direct";
    mode.value = -1;
    mode.flags = kModeHasPerLedColour;
    mode.colourMode = ColourMode::PerLed;
    return mode;
}

// When the effect has no layout, the mode carries only its name and value and keeps SdkMode's
// default flags and colour mode.
SdkMode EffectMode(int kindIndex, const EffectEntry& effect, const LightSettings& light)
{
    SdkMode mode;
    mode.name = ModeNameOf(effect.nameKey);
    mode.value = effect.index;
    const auto layout = lighting::LayoutOfEffect(KindOf(kindIndex).editorKind, effect.index);
    if (!layout)
        return mode;
    mode.flags = kModeManualSave;
    if (layout->speed == lighting::GroupState::On) {
        mode.flags |= kModeHasSpeed;
        mode.speedMax = kLevels;
        mode.speed = std::min<std::uint32_t>(light[kSettingSpeed], kLevels);
    }
    if (layout->brightness) {
        mode.flags |= kModeHasBrightness;
        mode.brightnessMax = kLevels;
        mode.brightness = std::min<std::uint32_t>(light[kSettingBrightness], kLevels);
    }
    if (layout->direction) {
        mode.flags |= kModeHasDirectionLR;
        // Any nonzero direction setting is shown as Right.
        mode.direction = std::uint32_t(light[kSettingDirection] ? Direction::Right : Direction::Left);
    }
    if (layout->colour) {
        mode.flags |= kModeHasModeSpecificColour;
        mode.coloursMin = mode.coloursMax = 1;
        mode.colours = {MakeColour(light[kSettingRed], light[kSettingGreen], light[kSettingBlue])};
        mode.colourMode = ColourMode::ModeSpecific;
    }
    // The spectrum in place of the single colour.
    if (layout->multiColour) {
        mode.flags |= kModeHasRandomColour;
        // An effect that offers only the spectrum is always shown as Random, whatever the stored
        // setting.
        if (light[kSettingMultiColour] || !layout->colour)
            mode.colourMode = ColourMode::Random;
    }
    return mode;
}

// A one-LED strip is a Single zone, and a longer one is Linear; neither has a matrix.
SdkZone Strip(const char* name, std::uint32_t leds)
{
    return {name, leds == 1 ? ZoneType::Single : ZoneType::Linear, leds, std::nullopt};
}

// The keyboard's keys on the grid its effects use: 6 rows of 23 columns, as drawn.
SdkZone KeyboardZone()
{
    const KeyboardEffectTables& tables = KeyboardTables();
    SdkMatrix matrix{kGridRows, kGridColumns, {}};
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            // The grid is indexed column first, but cells are pushed row by row, so cell (row,
            // column) lands at row * kGridColumns + column. Grid entries that are not a key index
            // become kNoLed.
            const std::uint8_t key = tables.grid[std::size_t(column)][std::size_t(row)];
            matrix.cells.push_back(key < kKeyboardKeys ? key : kNoLed);
        }
    return {"Keyboard", ZoneType::Matrix, kKeyboardKeys, matrix};
}

std::string KeyName(int key)
{
    // Replaces factory names with printed labels: "Caplk" becomes "Key: Caps Lock". A key with an
    // empty factory name is numbered from one, so key 0 becomes "Key: 1".
    static const std::array<std::pair<const char*, const char*>, 3> kPrinted = {
        {{"xiegang", "\\"}, {"Caplk", "Caps Lock"}, {"GM", "Game Mode"}}};
    std::string name = FactoryKeyName(key);
    for (const auto& [factory, printed] : kPrinted)
        if (name == factory)
            name = printed;
    return name.empty() ? "Key: " + std::to_string(key + 1) : "Key: " + name;
}

// LED names are pushed in the same order as the zones, because LED indices run across zones. On
// the mouse, for example, the left strip is 0-6, the right strip is 7-13 and the logo is 14. Each
// zone's ledCount must add up to the number of names.
void AddShape(SdkController& controller, int kindIndex)
{
    const auto numbered = [&](const std::string& prefix, int count) {
        for (int i = 1; i <= count; ++i)
            controller.ledNames.push_back(prefix + std::to_string(i));
    };
    switch (kindIndex) {
    case kKindKeyboard:
        controller.zones = {KeyboardZone()};
        for (int key = 0; key < kKeyboardKeys; ++key)
            controller.ledNames.push_back(KeyName(key));
        break;
    case kKindMouse:
        // As drawn: seven lights down each side, the logo between them.
        controller.zones = {Strip("Left strip", 7), Strip("Right strip", 7), Strip("Logo", 1)};
        numbered("Left strip LED ", 7);
        numbered("Right strip LED ", 7);
        controller.ledNames.push_back("Logo");
        break;
    case kKindMousePad:
        controller.zones = {Strip("Edge strip", 15)};
        numbered("Edge LED ", 15);
        break;
    default:
        controller.zones = {Strip("Headset", 13)};
        numbered("LED ", 13);
        break;
    }
}

}  // namespace

// The prefix is stripped only at the start, underscores become spaces, and only the first letter
// is raised. For example "light_effect_wave_2" becomes "Wave 2"; a key without the prefix just has
// its underscores replaced.
std::string ModeNameOf(const std::string& nameKey)
{
    static const std::string kPrefix = "light_effect_";
    std::string name = nameKey.rfind(kPrefix, 0) == 0 ? nameKey.substr(kPrefix.size()) : nameKey;
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty())
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

SdkController DescribeDevice(const DeviceState& state)
{
    const Kind kind = KindOf(state.kindIndex);
    SdkController controller;
    controller.type = kind.type;
    controller.name = kind.name;
    controller.vendor = "Q-31";
    controller.version = "Q-31";
    controller.location = state.receiver ? "2.4 GHz receiver" : "USB cable";
    controller.description = state.receiver
                                 ? std::string("Direct is not offered through the receiver: it takes no live colours")
                                 : std::string("Lighting through Q-31");
    // The headset takes its colours as reports of its own, on its cable.
    const bool direct = !state.receiver || state.kindIndex == kKindHeadset;
    // When Direct is offered it is always mode 0, which the check below relies on.
    if (direct)
        controller.modes.push_back(DirectMode());
    controller.activeMode = -1;
    for (const EffectEntry& effect : state.effects) {
        // The device's current effect is listed even when it is not offered, so the active mode
        // can point at what the device shows.
        const bool active = effect.index == state.light[kSettingEffect];
        if (!OfferedEffect(state.kindIndex, effect) && !active)
            continue;
        // The index is taken before the push, so it is the new mode's position.
        if (active && !state.direct)
            controller.activeMode = std::int32_t(controller.modes.size());
        controller.modes.push_back(EffectMode(state.kindIndex, effect, state.light));
    }
    if (state.direct && direct)
        controller.activeMode = 0;
    // When nothing matched, or the device is direct but Direct is not offered, the first listed
    // mode becomes active.
    controller.activeMode = std::max(controller.activeMode, 0);
    AddShape(controller, state.kindIndex);
    // One colour per LED name, all zero, so the colour count matches the LED count.
    controller.colours.assign(controller.ledNames.size(), 0);
    return controller;
}

// Starts from base and changes only the fields whose flag the mode sets. For example, a mode with
// kModeHasSpeed and speed 9 stores speed 4 and leaves brightness as it was. Values outside 0-255
// cannot fit the byte-wide effect setting, so they are rejected.
std::optional<LightSettings> LightOfMode(const SdkMode& mode, int kindIndex, const LightSettings& base)
{
    if (mode.colourMode == ColourMode::PerLed || mode.value < 0 || mode.value > 0xFF)
        return std::nullopt;
    const auto layout = lighting::LayoutOfEffect(KindOf(kindIndex).editorKind, mode.value);
    if (!layout)
        return std::nullopt;
    LightSettings light = base;
    light[kSettingEffect] = std::uint8_t(mode.value);
    if (mode.flags & kModeHasSpeed)
        light[kSettingSpeed] = std::uint8_t(std::min(mode.speed, kLevels));
    if (mode.flags & kModeHasBrightness)
        light[kSettingBrightness] = std::uint8_t(std::min(mode.brightness, kLevels));
    if (mode.flags & kModeHasDirectionLR)
        light[kSettingDirection] = mode.direction == std::uint32_t(Direction::Right) ? 1 : 0;
    if (mode.flags & kModeHasRandomColour)
        light[kSettingMultiColour] = mode.colourMode == ColourMode::Random ? 1 : 0;
    // Only the first colour is used, and only in ModeSpecific mode, so a Random mode keeps the
    // stored colour.
    if (mode.colourMode == ColourMode::ModeSpecific && !mode.colours.empty()) {
        light[kSettingRed] = RedOf(mode.colours[0]);
        light[kSettingGreen] = GreenOf(mode.colours[0]);
        light[kSettingBlue] = BlueOf(mode.colours[0]);
    }
    return light;
}

}  // namespace q31::sdk_server
