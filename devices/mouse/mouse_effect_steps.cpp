/*
 * Computes one preview frame for the mouse's own light effects and routes every light mode to its
 * step routine. Each step first advances the effect's position in MouseEffectState. PaintLeds then
 * writes a colour per LED, looked up by the LED's column or its index, for as many LEDs as both
 * the records and the mouse hold. The flow and the column wave share state.phase, while the ripple
 * keeps one level per LED that StartMouseRipple raises and the ripple step runs down. Brightness
 * travels as the fourth value of each LightColour.
 */
#include "devices/mouse/mouse_effect_steps.h"

#include <algorithm>

namespace q31::devices {
namespace {

constexpr int kFlowColumnOffset = 7;  // curve entries between neighbouring columns
// Curve entries between the spectrum entries of neighbouring columns in the column wave.
constexpr int kColumnWaveSkip = 12;
constexpr int kRippleStep = 15;
constexpr int kFullLevel = 255;

// Multiplies by factor / 256, so a factor of 255 lowers the level by at most one: level 200 with
// factor 255 gives 51000 / 256 = 199.
std::uint8_t Scaled(std::uint8_t level, int factor)
{
    return std::uint8_t(level * factor / 256);
}

// The curve entry a column shows in the flow.
int FlowEntry(std::uint8_t phase, int column, int curveLength)
{
    // For phase 10 and column 2 the entry is (10 + 1 + 14) mod curveLength, which is 25 on any
    // curve longer than 25.
    return (phase + 1 + kFlowColumnOffset * column) % curveLength;
}

// Writes each of the mouse's LEDs the records hold with colourOf(led, column).
template <typename ColourOf>
int PaintLeds(CLightRecords& records, ColourOf colourOf)
{
    // Records past the mouse's LEDs are not touched, and a shorter record list leaves the last
    // LEDs unpainted.
    const int count = int(std::min<std::size_t>(records.Size(), kMouseLedCount));
    for (int led = 0; led < count; ++led)
        records.Store(std::size_t(led), PackLightRecord(colourOf(led, kMouseLedColumns[led])));
    return count;
}

LightColour WithLevel(Rgb colour, std::uint8_t a)
{
    return {colour.r, colour.g, colour.b, a};
}

void AdvanceRipple(MouseRipple& ripple)
{
    if (ripple.rising) {
        // A rising ripple climbs by 15 and stops rising once it reaches 255: from 250 it goes to
        // 255 and turns to falling on that same step.
        ripple.level = std::uint8_t(std::min(ripple.level + kRippleStep, kFullLevel));
        ripple.rising = ripple.level < kFullLevel;
    } else {
        // A falling ripple drops by 15 down to 0 and stays there until StartMouseRipple raises it
        // again, since nothing here sets rising back.
        ripple.level = std::uint8_t(std::max(ripple.level - kRippleStep, 0));
    }
}

}  // namespace

int StepMouseFlow(MouseEffectState& state, const LightSettings& settings, CLightRecords& records)
{
    const std::uint8_t level = BrightnessLevel(settings[kSettingBrightness]);
    const int direction = settings[kSettingDirection];
    if (MultiColour(settings)) {
        // Here the phase runs over the spectrum length, and below over the wave length; PhaseStep
        // gets the new phase from the direction setting, the curve length and the old phase.
        state.phase = PhaseStep(direction, kSpectrumLength, state.phase);
        return PaintLeds(records, [&](int, int column) {
            return WithLevel(kSpectrum[FlowEntry(state.phase, column, kSpectrumLength)], level);
        });
    }
    state.phase = PhaseStep(direction, kWaveLength, state.phase);
    const Rgb colour = SetColour(settings);
    return PaintLeds(records, [&](int, int column) {
        // In one colour the wave entry only dims that colour: the brightness level times the
        // entry, divided by 256.
        return WithLevel(colour, Scaled(level, kWave[FlowEntry(state.phase, column, kWaveLength)]));
    });
}

int StepMouseColumnWave(MouseEffectState& state, const LightSettings& settings, CLightRecords& records)
{
    state.phase = PhaseStep(settings[kSettingDirection], kSpectrumLength, state.phase);
    // Each column gets the entry 12 past the previous one, starting 12 past the stepped phase.
    // state.phase keeps the last column's entry, so the next step continues from there.
    std::array<std::uint8_t, kMouseColumnCount> columnEntries{};
    for (std::uint8_t& entry : columnEntries) {
        state.phase = std::uint8_t((state.phase + kColumnWaveSkip) % kSpectrumLength);
        entry = state.phase;
    }
    const std::uint8_t level = BrightnessLevel(settings[kSettingBrightness]);
    const bool multiColour = MultiColour(settings);
    const Rgb colour = SetColour(settings);
    return PaintLeds(records, [&](int, int column) {
        // Multi-colour picks each column's spectrum entry, while one colour ignores the entries
        // and only the column levels dim it.
        return WithLevel(multiColour ? kSpectrum[columnEntries[column]] : colour,
                         Scaled(level, state.columnLevels[column]));
    });
}

int StepMouseRipple(MouseEffectState& state, const LightSettings& settings, CLightRecords& records)
{
    // Ripples advance before painting, so a ripple just started at 255 is painted at 255 on this
    // step and only begins falling from the next step.
    for (MouseRipple& ripple : state.ripples)
        AdvanceRipple(ripple);
    const std::uint8_t level = BrightnessLevel(settings[kSettingBrightness]);
    const bool multiColour = MultiColour(settings);
    const Rgb colour = SetColour(settings);
    return PaintLeds(records, [&](int led, int) {
        // Ripples are indexed by LED, not by column, and wheelEntry is taken modulo the spectrum
        // length again before the lookup.
        const MouseRipple& ripple = state.ripples[led];
        return WithLevel(multiColour ? kSpectrum[ripple.wheelEntry % kSpectrumLength] : colour,
                         Scaled(level, ripple.level));
    });
}

void StartMouseRipple(MouseEffectState& state, const std::function<std::uint32_t()>& random)
{
    // Every LED gets the same level and direction, and only the wheel entry differs, with one
    // random() call per LED.
    for (MouseRipple& ripple : state.ripples)
        ripple = {kFullLevel, true, std::uint8_t(random() % kSpectrumLength)};
}

bool StepMousePreview(int mode, EffectState& common, MouseEffectState& mouse, const LightSettings& settings,
                      CLightRecords& records, DWORD now)
{
    // Mouse-only modes step MouseEffectState, and the shared modes step the common EffectState,
    // with the blink modes also taking now. An unknown mode returns false and leaves the records
    // untouched.
    switch (mode) {
    case kMouseModeFlow: StepMouseFlow(mouse, settings, records); return true;
    case kMouseModeSpectrum: StepSpectrum(common, settings, records); return true;
    case kMouseModeBreathingSpectrum: StepBreathingSpectrum(common, settings, records); return true;
    case kMouseModeStatic: StepStatic(settings, records); return true;
    case kMouseModeBlinkSpectrum: StepBlinkSpectrum(common, settings, records, now); return true;
    case kMouseModeColumnWave: StepMouseColumnWave(mouse, settings, records); return true;
    case kMouseModeRipple: StepMouseRipple(mouse, settings, records); return true;
    case kMouseModeBreathingColours: StepBreathingColours(common, settings, records); return true;
    case kMouseModeBlinkColours: StepBlinkColours(common, settings, records, now); return true;
    case kMouseModeOff: StepOff(records); return true;
    default: return false;
    }
}

}  // namespace q31::devices
