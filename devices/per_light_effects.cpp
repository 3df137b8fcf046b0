/*
 * Steps the per-light effect list: each light has a settings entry and a PerLightState with its
 * own breathing, spectrum and blink counters. ResetPerLightEffects sizes the states to the entries
 * and sets each blink period and spectrum threshold from the entry's speed. StepPerLightEffects
 * then writes each light's record by its mode on every tick, with every entry's blink clock
 * running. PerLightEffectsMove tells whether any entry changes from tick to tick.
 */
#include "devices/per_light_effects.h"

#include "devices/effect_steps.h"
#include "lighting/light_tables.h"

#include <algorithm>

namespace q31::devices {

using namespace q31::lighting;
namespace {

constexpr DWORD kBlinkUnitMs = 200;
constexpr int kBreathingStepBase = 4;
constexpr int kBlinkColourSkip = 14;

bool InUse(const LightSettings& entry)
{
    return entry[kEntryInUse] != 0;
}

Rgb EntryColour(const LightSettings& entry, std::uint8_t spectrumIndex)
{
    // The index is taken modulo the spectrum length, so any index names an entry.
    return MultiColour(entry) ? kSpectrum[spectrumIndex % kSpectrumLength] : SetColour(entry);
}

void Put(CLightRecords& records, std::size_t light, Rgb colour, std::uint8_t a)
{
    records.Store(light, PackLightRecord({colour.r, colour.g, colour.b, a}));
}

std::uint8_t Level(const LightSettings& entry)
{
    return BrightnessLevel(entry[kSettingBrightness]);
}

std::uint8_t NextSpectrumIndex(std::uint8_t index, int step)
{
    // Past the end the index starts again at 0 instead of wrapping: length - 2 with step 14 gives
    // 0, not 12.
    return index + step >= kSpectrumLength ? 0 : std::uint8_t(index + step);
}

void StepBreathing(PerLightState& state, const LightSettings& entry, CLightRecords& records, std::size_t light)
{
    const Rgb colour = EntryColour(entry, state.breathingColourIndex);
    // The step is at least 4, so a phase near the end of the curve steps past
    // it; it starts again rather than read beyond the curve.
    const int phase = state.breathingPhase + std::min<int>(entry[kSettingSpeed], kLevelCount - 1) + kBreathingStepBase;
    // The step is 4 plus the speed held to kLevelCount - 1. Each restart of the curve moves the
    // colour one entry on, and the colour for this tick was taken before that move.
    if (phase >= kBreathingCurveLength) {
        state.breathingPhase = 0;
        state.breathingColourIndex = NextSpectrumIndex(state.breathingColourIndex, 1);
    } else {
        state.breathingPhase = std::uint8_t(phase);
    }
    // The curve value scales the entry's level: curve 128 with level 200 gives 100.
    Put(records, light, colour, std::uint8_t(kBreathingCurve[state.breathingPhase] * Level(entry) / 256));
}

void StepSpectrum(PerLightState& state, const LightSettings& entry, CLightRecords& records, std::size_t light)
{
    // The counter grows before it is tested: with threshold 3 the colour moves every third tick,
    // and with 0 or 1 on every tick.
    if (++state.spectrumTicks >= state.spectrumThreshold) {
        state.spectrumTicks = 0;
        state.spectrumColourIndex = NextSpectrumIndex(state.spectrumColourIndex, 1);
    }
    Put(records, light, kSpectrum[state.spectrumColourIndex % kSpectrumLength], Level(entry));
}

void StepBlink(PerLightState& state, const LightSettings& entry, CLightRecords& records, std::size_t light, DWORD now)
{
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count. The
    // toggle and the colour move for every entry, so an entry switched to blink picks up its
    // running clock.
    if (now - state.lastBlinkToggle >= state.blinkPeriodMs) {
        state.blinkOn = !state.blinkOn;
        state.lastBlinkToggle = now;
        state.blinkColourIndex = NextSpectrumIndex(state.blinkColourIndex, kBlinkColourSkip);
    }
    // Only a blink entry writes here; the others just keep the clock.
    if (entry[kSettingEffect] != kPerLightBlink)
        return;
    if (state.blinkOn)
        Put(records, light, EntryColour(entry, state.blinkColourIndex), Level(entry));
    else
        records.Store(light, 0);
}

}  // namespace

void ResetPerLightEffects(std::vector<PerLightState>& states, const std::vector<LightSettings>& entries)
{
    // Every state restarts from its defaults: counters, phases and blink toggles.
    states.assign(entries.size(), PerLightState{});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint8_t threshold = SpeedLevel(entries[i][kSettingSpeed]);
        // Speed level 3 gives a 600 ms blink period.
        states[i].blinkPeriodMs = threshold * kBlinkUnitMs;
        // Only entries in use get a spectrum threshold; the others keep the default.
        if (InUse(entries[i]))
            states[i].spectrumThreshold = threshold;
    }
}

bool PerLightEffectsMove(const std::vector<LightSettings>& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const LightSettings& entry) {
        switch (entry[kSettingEffect]) {
        // Breathing and spectrum count as moving only when in use, as in StepPerLightEffects;
        // blink always counts, because its step writes whether or not the entry is in use.
        case kPerLightBreathing:
        case kPerLightSpectrum:
            return InUse(entry);
        case kPerLightBlink:
            return true;
        default:
            return false;
        }
    });
}

void StepPerLightEffects(std::vector<PerLightState>& states, const std::vector<LightSettings>& entries,
                         CLightRecords& records, DWORD now)
{
    // The shortest of the three bounds the loop, so extra entries, or lights with no state yet,
    // are skipped.
    const std::size_t count = std::min({states.size(), entries.size(), records.Size()});
    for (std::size_t light = 0; light < count; ++light) {
        const LightSettings& entry = entries[light];
        PerLightState& state = states[light];
        const bool inUse = InUse(entry);
        switch (entry[kSettingEffect]) {
        case kPerLightBreathing:
            if (inUse)
                StepBreathing(state, entry, records, light);
            break;
        case kPerLightStatic:
            // Static writes the set colour again on every tick.
            Put(records, light, SetColour(entry), Level(entry));
            break;
        case kPerLightSpectrum:
            if (inUse)
                StepSpectrum(state, entry, records, light);
            break;
        case kPerLightOff:
            records.Store(light, 0);
            break;
        default:
            break;
        }
        // Every entry's blink clock runs, whatever its mode.
        StepBlink(state, entry, records, light, now);
    }
}

}  // namespace q31::devices
