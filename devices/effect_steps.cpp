/*
 * Computes one frame of each software light effect: every step fills all records with one packed
 * colour and alpha level and returns the record count. EffectState carries the position from call
 * to call. The breathing effects walk phase through kBreathingCurve and take the next colour each
 * time phase comes round to 0, and the spectrum walks phase through kSpectrum. The blinking
 * effects toggle on a period set by the speed and move their colour on each toggle.
 */
#include "devices/effect_steps.h"

#include "devices/custom_effect_modes.h"
#include "lighting/light_tables.h"

#include <chrono>

namespace q31::devices {

using namespace q31::lighting;
namespace {

constexpr DWORD kBlinkUnitMs = 200;
constexpr int kSpectrumSkip = 16;

std::uint8_t Level(const LightSettings& settings)
{
    return BrightnessLevel(settings[kSettingBrightness]);
}

int FillAll(CLightRecords& records, Rgb colour, std::uint8_t a)
{
    records.Fill(PackLightRecord({colour.r, colour.g, colour.b, a}));
    return int(records.Size());
}

std::uint8_t BreathingLevel(std::uint8_t phase, const LightSettings& settings)
{
    // The curve value is scaled by the brightness level over 256: a curve value of 128 at level
    // 200 gives 128 * 200 / 256 = 100.
    return std::uint8_t(kBreathingCurve[phase] * Level(settings) / 256);
}

// Advances an index by step around a list of count entries.
std::uint8_t Advance(std::uint8_t index, int step, int count)
{
    // Past the end it restarts at 0 rather than keeping the remainder: with a count of 40, index
    // 32 and step 16 give 0, not 8.
    return index + step >= count ? 0 : std::uint8_t(index + step);
}

// Toggles the blink state once its period has run out; true when it toggled.
bool BlinkDue(EffectState& state, const LightSettings& settings, DWORD now)
{
    // Unsigned subtraction still gives the elapsed time across a wrap of the tick count; the
    // period is the speed level times 200 ms, so level 3 toggles every 600 ms.
    if (now - state.lastBlinkTime < SpeedLevel(settings[kSettingSpeed]) * kBlinkUnitMs)
        return false;
    state.blinkOn = !state.blinkOn;
    state.lastBlinkTime = now;
    return true;
}

}  // namespace

int StepBreathingSpectrum(EffectState& state, const LightSettings& settings, CLightRecords& records)
{
    state.phase = PhaseStep(settings[kSettingDirection], kBreathingCurveLength, state.phase);
    if (state.phase == 0)
        state.colourIndex = Advance(state.colourIndex, kSpectrumSkip, kSpectrumLength);
    // The modulo keeps the index in range when another effect left colourIndex higher than this
    // list allows.
    const Rgb colour = MultiColour(settings) ? kSpectrum[state.colourIndex % kSpectrumLength] : SetColour(settings);
    return FillAll(records, colour, BreathingLevel(state.phase, settings));
}

int StepBreathingColours(EffectState& state, const LightSettings& settings, CLightRecords& records)
{
    state.phase = PhaseStep(settings[kSettingDirection], kBreathingCurveLength, state.phase);
    if (state.phase == 0)
        state.colourIndex = Advance(state.colourIndex, 1, kFixedColourCount);
    return FillAll(records, kFixedColours[state.colourIndex % kFixedColourCount],
                   BreathingLevel(state.phase, settings));
}

int StepStatic(const LightSettings& settings, CLightRecords& records)
{
    return FillAll(records, SetColour(settings), Level(settings));
}

int StepSpectrum(EffectState& state, const LightSettings& settings, CLightRecords& records)
{
    state.phase = PhaseStep(settings[kSettingDirection], kSpectrumLength, state.phase);
    // PhaseStep always returns a phase below kSpectrumLength, even from one another effect left
    // higher, so no modulo is needed here.
    return FillAll(records, kSpectrum[state.phase], Level(settings));
}

int StepBlinkSpectrum(EffectState& state, const LightSettings& settings, CLightRecords& records, DWORD now)
{
    // Each toggle, to off as well as to on, moves the colour.
    if (BlinkDue(state, settings, now))
        state.phase = Advance(state.phase, kSpectrumSkip, kSpectrumLength);
    if (!state.blinkOn)
        return StepOff(records);
    const Rgb colour = MultiColour(settings) ? kSpectrum[state.phase % kSpectrumLength] : SetColour(settings);
    return FillAll(records, colour, Level(settings));
}

int StepBlinkColours(EffectState& state, const LightSettings& settings, CLightRecords& records, DWORD now)
{
    if (BlinkDue(state, settings, now))
        state.phase = Advance(state.phase, 1, kFixedColourCount);
    if (!state.blinkOn)
        return StepOff(records);
    return FillAll(records, kFixedColours[state.phase % kFixedColourCount], Level(settings));
}

int StepOff(CLightRecords& records)
{
    records.Fill(0);
    return int(records.Size());
}

DWORD TickCountMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int LedStepThreshold(int kindIndex, const LightSettings& settings)
{
    if (IsCustomMode(kindIndex, settings[kSettingEffect]))
        return 1;
    // Outside a custom mode, a higher speed level means more ticks between steps.
    return SpeedLevel(settings[kSettingSpeed]);
}

}  // namespace q31::devices
