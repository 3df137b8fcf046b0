/*
 * Maps keyboard light modes to the light thread's step rate and steps the shared modes and the
 * level colour into light records. It also turns those records into the frame the keyboard is
 * sent. Records are kept per logical key, and KeyboardLiveFrame places each one at its key's light
 * index from the layout.
 */
#include "devices/keyboard/keyboard_light_modes.h"

#include "devices/effect_steps.h"
#include "lighting/light_tables.h"

#include <algorithm>
#include <bitset>

namespace q31::devices {

using namespace q31::lighting;
namespace {

constexpr int kEdgeWavesThreshold = 5;
// The audio pictures follow the sound: a step every other tick whatever the speed.
constexpr int kAudioThreshold = 2;

// Light index that shows the colour of a logical key besides the key's own.
struct SharedLight {
    int light;
    int key;
};
constexpr std::array<SharedLight, 3> kSharedLights = {{{35, 45}, {72, 91}, {57, 72}}};

}  // namespace

int KeyboardStepThreshold(int mode, int speed)
{
    if (mode == kKeyboardModeEdgeWaves)
        return kEdgeWavesThreshold;
    if (mode == kKeyboardModeAudio)
        return kAudioThreshold;
    // Other modes take their rate from the speed level. The speed is clamped first, so an
    // out-of-range speed such as 99 uses the last level.
    return SpectrumSpeedLevel(std::uint8_t(std::clamp(speed, 0, kLevelCount - 1)));
}

int StepLevelColour(const LightSettings& settings, const std::array<int, 3>& levels, CLightRecords& records)
{
    // Each level is cut to its low byte: a level of 300 shows as 44.
    records.Fill(PackLightRecord({std::uint8_t(levels[0]), std::uint8_t(levels[1]), std::uint8_t(levels[2]),
                                  BrightnessLevel(settings[kSettingBrightness])}));
    // Every record gets the same colour, so this is the count of all records.
    return int(records.Size());
}

bool StepKeyboardMode(const LightSettings& settings, EffectState& effect, CLightRecords& records, DWORD now,
                      const std::array<int, 3>& levels)
{
    switch (settings[kSettingEffect]) {
    case kKeyboardModeSpectrum:
        StepSpectrum(effect, settings, records);
        return true;
    case kKeyboardModeBlinkSpectrum:
        StepBlinkSpectrum(effect, settings, records, now);
        return true;
    case kKeyboardModeBreathingColours:
        StepBreathingColours(effect, settings, records);
        return true;
    case kKeyboardModeBlinkColours:
        StepBlinkColours(effect, settings, records, now);
        return true;
    case kKeyboardModeOff:
        StepOff(records);
        return true;
    case kKeyboardModeLevelColour:
        StepLevelColour(settings, levels, records);
        return true;
    // Edge waves, audio and any unknown code are left for the caller to step.
    default:
        return false;
    }
}

LiveFrame KeyboardLiveFrame(const KeyboardLayout& layout, const CLightRecords& records)
{
    LiveFrame frame{};
    std::bitset<kMaxKeyPositions> filled;
    // Only keys that have a record are placed. With fewer than 126 records, the later keys are
    // skipped.
    const int keys = std::min<int>(kKeyboardKeys, int(records.Size()));
    for (int key = 0; key < keys; ++key) {
        const int light = layout.lightOfKey[key];
        // Lights at or above 170, kNoKeyEntry included, are skipped. filled gives a light shared
        // by several keys the colour of the lowest key index.
        if (light >= kMaxKeyPositions || filled[light])
            continue;
        PutFrameLight(frame, light, records.Load(key));
        filled[light] = true;
    }
    // Written after the per-key pass and without checking filled, so these lights take the named
    // key's colour even when another key set them already.
    for (const SharedLight& shared : kSharedLights) {
        if (shared.key < keys)
            PutFrameLight(frame, shared.light, records.Load(shared.key));
    }
    return frame;
}

}  // namespace q31::devices
