/*
 * Plays a list of custom lighting steps into light records, one tick per call. StepCustomLighting
 * is called repeatedly with the current time in milliseconds. It takes the current step under the
 * list's lock, counts a tick and lets the step's mode fill the records. It then moves the list
 * position once the step's duration has passed. The player's ticks, phase and blink fields carry
 * across calls and across step changes. Each mode's speed value sets how many ticks pass before
 * its phase moves.
 */
#include "devices/custom_effect_player.h"

#include "lighting/light_tables.h"

#include <algorithm>

namespace q31::devices {

using namespace q31::lighting;
namespace {

constexpr DWORD kBlinkUnitMs = 200;
constexpr std::uint32_t kStaticPhases = 9;
constexpr std::uint32_t kBlinkColourOffset = 14;
constexpr std::uint32_t kFlowLightSpacing = 12;
constexpr std::uint32_t kTickWrap = 255;

std::uint8_t Level(const CustomEffectStep& step)
{
    return BrightnessLevel(step[kStepBrightness]);
}

Rgb StepColour(const CustomEffectStep& step)
{
    return {step[kStepRed], step[kStepGreen], step[kStepBlue]};
}

void FillAll(CLightRecords& records, Rgb colour, std::uint8_t a)
{
    records.Fill(PackLightRecord({colour.r, colour.g, colour.b, a}));
}

void Put(CLightRecords& records, std::size_t light, Rgb colour, std::uint8_t a)
{
    records.Store(light, PackLightRecord({colour.r, colour.g, colour.b, a}));
}

// True once the tick count has reached the threshold; the count then restarts.
bool ThresholdReached(CustomEffectPlayer& player, std::uint32_t threshold)
{
    if (player.ticks < threshold)
        return false;
    player.ticks = 0;
    return true;
}

void StepBreathing(CustomEffectPlayer& player, CLightRecords& records)
{
    const CustomEffectStep& step = player.step;
    if (!ThresholdReached(player, SpeedLevel(step[kStepSpeed])))
        return;
    player.phase = (player.phase + 1) % kBreathingCurveLength;
    const Rgb colour = step[kStepMultiColour] ? kSpectrum[0] : StepColour(step);
    // The level is scaled by the breathing curve: level 200 at curve value 128 gives 100.
    FillAll(records, colour, std::uint8_t(Level(step) * kBreathingCurve[player.phase] / 256));
}

void StepStaticColour(CustomEffectPlayer& player, CLightRecords& records)
{
    if (!ThresholdReached(player, SpeedLevel(player.step[kStepSpeed])))
        return;
    // The phase cycles 0 to 8 without affecting the colour; the records are refilled only when the
    // threshold is reached.
    player.phase = (player.phase + 1) % kStaticPhases;
    FillAll(records, StepColour(player.step), Level(player.step));
}

void StepBlink(CustomEffectPlayer& player, CLightRecords& records, DWORD now)
{
    const CustomEffectStep& step = player.step;
    const std::uint8_t threshold = SpeedLevel(step[kStepSpeed]);
    player.phase = (player.phase + 1) % kBreathingCurveLength;
    // Called only to reset the tick count; blinking is timed by the clock instead.
    ThresholdReached(player, threshold);
    // The unsigned difference still gives the elapsed time after the clock wraps. Speed level 3
    // toggles every 600 ms.
    if (now - player.lastBlinkToggle >= DWORD(threshold) * kBlinkUnitMs) {
        player.blinkOn = !player.blinkOn;
        player.lastBlinkToggle = now;
        // The multi-colour pick follows the phase at the toggle, offset by 14, and holds until the
        // next toggle.
        player.blinkColourIndex = player.phase + kBlinkColourOffset;
    }
    if (!player.blinkOn) {
        records.Fill(0);
        return;
    }
    const Rgb colour = step[kStepMultiColour] ? kSpectrum[player.blinkColourIndex % kSpectrumLength] : StepColour(step);
    FillAll(records, colour, Level(step));
}

void StepFlow(CustomEffectPlayer& player, CLightRecords& records)
{
    const CustomEffectStep& step = player.step;
    // The phase moves only at the threshold, but every tick refills all lights.
    if (ThresholdReached(player, SpeedLevel(step[kStepSpeed])))
        player.phase = (player.phase + 1) % kSpectrumLength;
    std::uint32_t index = 0;
    // Direction 0 starts one spectrum entry past the phase; other directions count down from the
    // phase, clamped to the last spectrum entry.
    if (step[kStepDirection] == 0)
        index = (player.phase + 1) % kSpectrumLength;
    else
        index = std::min<std::uint32_t>((256 - player.phase - 64) % 256, kSpectrumLength - 1);
    for (std::size_t light = 0; light < records.Size(); ++light) {
        if (step[kStepMultiColour]) {
            Put(records, light, kSpectrum[index], Level(step));
            index = (index + kFlowLightSpacing) % kSpectrumLength;
        } else {
            // The wave index moves before it is used, so light 0 takes the entry 12 past the
            // start.
            index = (index + kFlowLightSpacing) % kWaveLength;
            Put(records, light, StepColour(step), std::uint8_t(Level(step) * kWave[index] / 256));
        }
    }
}

void StepSpectrumColours(CustomEffectPlayer& player, CLightRecords& records)
{
    if (!ThresholdReached(player, SpectrumSpeedLevel(player.step[kStepSpeed])))
        return;
    player.phase = (player.phase + 1) % kSpectrumLength;
    FillAll(records, kSpectrum[player.phase], Level(player.step));
}

// The step at the position, or none for an empty list. A position left past
// the end by a shorter list starts again at the first step.
bool TakeCurrentStep(CustomEffectPlayer& player, CustomLightingList list)
{
    std::lock_guard lock(list.lock);
    const int length = std::min(list.length, int(list.steps.size()));
    // A length beyond the stored steps counts only the stored ones; a position out of range is set
    // to 0 before the empty check.
    if (list.position >= length || list.position < 0)
        list.position = 0;
    if (length <= 0)
        return false;
    player.step = list.steps[list.position];
    return true;
}

void AdvanceWhenDue(CustomEffectPlayer& player, CustomLightingList list, DWORD now)
{
    // The step changes only once strictly more than its duration has passed since the last change;
    // the new step is taken on the next call.
    if (now - player.lastStepChange <= StepDuration(player.step))
        return;
    std::lock_guard lock(list.lock);
    const int length = std::min(list.length, int(list.steps.size()));
    // Past the last step, the position wraps to the first.
    list.position = list.position + 1 >= length ? 0 : list.position + 1;
    player.lastStepChange = now;
}

}  // namespace

std::uint32_t StepDuration(const CustomEffectStep& step)
{
    // Four bytes, lowest first: 0xE8, 0x03, 0, 0 gives 1000 ms.
    return std::uint32_t(step[kStepDuration]) | std::uint32_t(step[kStepDuration + 1]) << 8 |
           std::uint32_t(step[kStepDuration + 2]) << 16 | std::uint32_t(step[kStepDuration + 3]) << 24;
}

void SetStepDuration(CustomEffectStep& step, std::uint32_t milliseconds)
{
    for (int i = 0; i < 4; ++i)
        step[kStepDuration + i] = std::uint8_t(milliseconds >> (8 * i));
}

void StepCustomLighting(CustomEffectPlayer& player, CustomLightingList list, CLightRecords& records, DWORD now)
{
    if (!player.started) {
        // The first call starts the first step's duration from now.
        player.started = true;
        player.lastStepChange = now;
    }
    if (!TakeCurrentStep(player, list)) {
        // An empty list turns every light off.
        records.Fill(0);
        return;
    }
    ++player.ticks;
    switch (player.step[kStepMode]) {
    case kCustomStepBreathing:
        StepBreathing(player, records);
        break;
    case kCustomStepStatic:
        StepStaticColour(player, records);
        break;
    case kCustomStepBlink:
        StepBlink(player, records, now);
        break;
    case kCustomStepFlow:
        StepFlow(player, records);
        break;
    case kCustomStepSpectrum:
        StepSpectrumColours(player, records);
        break;
    default:
        // A mode this player does not know leaves the lights as they are.
        break;
    }
    // The count restarts at 255 whether or not a mode reached its threshold.
    if (player.ticks >= kTickWrap)
        player.ticks = 0;
    AdvanceWhenDue(player, list, now);
}

}  // namespace q31::devices
