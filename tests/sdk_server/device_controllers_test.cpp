// The four devices as controllers: their shapes, the modes they offer on the
// cable and through a receiver, and modes turned back into light settings.
#include "devices/effect_steps.h"
#include "hid/hid_catalogue.h"
#include "sdk_server/device_controllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace q31::sdk_server {
namespace {

using namespace q31::devices;

// Builds effects 0 to count-1 with generated names. The third field is false only for the indexes
// listed in hidden.
std::vector<EffectEntry> Effects(int count, std::initializer_list<int> hidden = {})
{
    std::vector<EffectEntry> effects;
    for (int i = 0; i < count; ++i)
        effects.push_back({i, "light_effect_number_" + std::to_string(i),
                           std::find(hidden.begin(), hidden.end(), i) == hidden.end()});
    return effects;
}

// Keyboards get 31 effects and the other kinds 10. Effects 0 and 20 are hidden, so for a 10-effect
// device only 0 is hidden, since 20 is out of range.
DeviceState State(int kind, int effect, bool receiver = false)
{
    DeviceState state;
    state.kindIndex = kind;
    state.receiver = receiver;
    state.light[kSettingEffect] = std::uint8_t(effect);
    state.light[kSettingBrightness] = 3;
    state.light[kSettingSpeed] = 1;
    state.light[kSettingRed] = 10;
    // The light settings fill effect, brightness 3, speed 1 and red 10, and the tests compare
    // against them.
    state.effects = Effects(kind == kKindKeyboard ? 31 : 10, {0, 20});
    return state;
}

// Collects the modes' values in the order the controller lists them.
std::vector<std::int32_t> Values(const SdkController& controller)
{
    std::vector<std::int32_t> values;
    for (const SdkMode& mode : controller.modes)
        values.push_back(mode.value);
    return values;
}

TEST(DeviceControllers, KeyboardKeysAreAMatrixWithEveryKeyOnce)
{
    const SdkController keyboard = DescribeDevice(State(kKindKeyboard, 5));
    EXPECT_EQ(keyboard.type, DeviceType::Keyboard);
    ASSERT_EQ(keyboard.zones.size(), 1u);
    const SdkZone& keys = keyboard.zones[0];
    EXPECT_EQ(keys.type, ZoneType::Matrix);
    EXPECT_EQ(keys.ledCount, 126u);
    ASSERT_TRUE(keys.matrix);
    EXPECT_EQ(keys.matrix->height, 6u);
    EXPECT_EQ(keys.matrix->width, 23u);
    // The 6 by 23 grid has 138 cells. After the kNoLed cells are removed, 126 distinct values with
    // the largest at 125 leave exactly LEDs 0 to 125, each placed once.
    std::multiset<std::uint32_t> placed(keys.matrix->cells.begin(), keys.matrix->cells.end());
    placed.erase(kNoLed);
    EXPECT_EQ(placed.size(), 126u);
    EXPECT_EQ(std::set<std::uint32_t>(placed.begin(), placed.end()).size(), 126u) << "no key twice";
    EXPECT_EQ(*placed.rbegin(), 125u);
    ASSERT_EQ(keyboard.ledNames.size(), 126u);
    EXPECT_EQ(keyboard.ledNames[0], "Key: Esc");
    EXPECT_EQ(keyboard.ledNames[55], "Key: \\");
    EXPECT_EQ(keyboard.colours.size(), 126u);
    // Esc sits at the top, in the third column, as drawn.
    EXPECT_EQ(keys.matrix->cells[2], 0u);
}

TEST(DeviceControllers, DirectFirstOnTheCableAndNeverThroughAReceiver)
{
    const SdkController cable = DescribeDevice(State(kKindKeyboard, 5));
    ASSERT_FALSE(cable.modes.empty());
    EXPECT_EQ(cable.modes[0].name, "Direct");
    EXPECT_EQ(cable.modes[0].colourMode, ColourMode::PerLed);
    // Hidden effects, the custom group and the two modes the program draws are not offered.
    const auto values = Values(cable);
    // Effects 0 and 20 are hidden in State. The controller also leaves out 19, 29 and 30.
    for (int left : {0, 19, 20, 29, 30})
        EXPECT_EQ(std::count(values.begin(), values.end(), left), 0) << left;
    // activeMode is an index into modes, not an effect number.
    EXPECT_EQ(cable.modes[std::size_t(cable.activeMode)].value, 5);

    const SdkController receiver = DescribeDevice(State(kKindMouse, 3, true));
    EXPECT_EQ(std::count_if(receiver.modes.begin(), receiver.modes.end(),
                            [](const SdkMode& m) { return m.colourMode == ColourMode::PerLed; }),
              0);
    EXPECT_NE(receiver.description.find("Direct is not offered"), std::string::npos);
    EXPECT_EQ(receiver.modes[std::size_t(receiver.activeMode)].value, 3);

    // With direct set, the active mode is index 0, which on the cable is Direct.
    DeviceState taken = State(kKindMouse, 3);
    taken.direct = true;
    EXPECT_EQ(DescribeDevice(taken).activeMode, 0);
}

TEST(DeviceControllers, TheActiveEffectIsListedEvenWhenNotOffered)
{
    // Effect 30 is left out of the offered modes (see the test above), yet it is still listed so
    // that activeMode can point at it.
    const SdkController keyboard = DescribeDevice(State(kKindKeyboard, 30));
    EXPECT_EQ(keyboard.modes[std::size_t(keyboard.activeMode)].value, 30);
}

TEST(DeviceControllers, MouseStripsAndLogoPadStripHeadsetLeds)
{
    const SdkController mouse = DescribeDevice(State(kKindMouse, 3));
    ASSERT_EQ(mouse.zones.size(), 3u);
    // The mouse's three zones hold 15 LEDs in all, and the last zone is the single Logo LED.
    EXPECT_EQ(mouse.zones[0].ledCount + mouse.zones[1].ledCount + mouse.zones[2].ledCount, 15u);
    EXPECT_EQ(mouse.zones[2].type, ZoneType::Single);
    EXPECT_EQ(mouse.ledNames.back(), "Logo");
    EXPECT_EQ(DescribeDevice(State(kKindMousePad, 3)).ledNames.size(), 15u);
    const SdkController headset = DescribeDevice(State(kKindHeadset, 3));
    EXPECT_EQ(headset.type, DeviceType::Headset);
    EXPECT_EQ(headset.ledNames.size(), 13u);
}

TEST(DeviceControllers, EffectModesCarryTheSettingsAndGoBackToThem)
{
    const DeviceState state = State(kKindMouse, 2);
    const SdkController mouse = DescribeDevice(state);
    // For each mode: a mode without a colour flag carries no colours, and a per-LED mode gives no
    // light settings. Any other mode gives settings whose effect is its value, and the mode for
    // the current effect 2 gives back the state unchanged.
    for (const SdkMode& mode : mouse.modes) {
        SCOPED_TRACE(mode.name);
        const bool takesColour = mode.flags & (kModeHasPerLedColour | kModeHasModeSpecificColour);
        if (!takesColour) {
            EXPECT_TRUE(mode.colours.empty()) << "clients read colours only of modes that take them";
        }
        const auto light = LightOfMode(mode, kKindMouse, state.light);
        if (mode.colourMode == ColourMode::PerLed) {
            EXPECT_FALSE(light);
            continue;
        }
        ASSERT_TRUE(light);
        EXPECT_EQ((*light)[kSettingEffect], mode.value);
        if (mode.value == 2) {
            EXPECT_EQ(*light, state.light) << "the mode as described changes nothing";
        }
    }
    // Breathing with a new colour, speed and brightness.
    SdkMode breathing = mouse.modes[std::size_t(mouse.activeMode)];
    breathing.speed = 4;
    breathing.brightness = 0;
    breathing.colours = {MakeColour(1, 2, 3)};
    breathing.colourMode = ColourMode::ModeSpecific;
    const auto light = LightOfMode(breathing, kKindMouse, state.light);
    ASSERT_TRUE(light);
    EXPECT_EQ((*light)[kSettingSpeed], 4);
    EXPECT_EQ((*light)[kSettingBrightness], 0);
    EXPECT_EQ((*light)[kSettingRed], 1);
    EXPECT_EQ((*light)[kSettingBlue], 3);
    // A mode-specific colour mode with one colour turns multi-colour off.
    EXPECT_EQ((*light)[kSettingMultiColour], 0);
    // The example drops the "light_effect_" prefix, turns underscores into spaces and capitalises
    // the first letter.
    EXPECT_EQ(ModeNameOf("light_effect_slow_wave"), "Slow wave");
}

}  // namespace
}  // namespace q31::sdk_server
