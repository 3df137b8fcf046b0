/*
 * Computes one sync frame per call: each effect class advances its own phase in SyncEffectState
 * and packs colour and brightness into one 32-bit record. Brightness and blink speed go through
 * BrightnessLevel and SpeedLevel. CSyncTicker decides when a frame is due by counting clock ticks
 * against the speed level.
 */
#include "lighting/sync_effect_steps.h"

namespace q31::lighting {
namespace {

// For example, r 0x10, g 0x20, b 0x30 and brightness 4 pack to 0x04302010.
constexpr std::uint32_t Pack(Rgb colour, std::uint8_t brightness)
{
    return std::uint32_t(colour.r) | std::uint32_t(colour.g) << 8 | std::uint32_t(colour.b) << 16 |
           std::uint32_t(brightness) << 24;
}

constexpr std::uint32_t kBlinkUnitMs = 200;
constexpr int kBreathingColourStep = 16;
constexpr int kBlinkColourStep = 14;

// Past the end of the spectrum the index drops to 0 instead of carrying the remainder.
std::uint8_t Advanced(std::uint8_t index, int step)
{
    const int next = index + step;
    return next >= kSpectrumLength ? 0 : std::uint8_t(next);
}

std::uint32_t StepBreathing(const CommonLightSettings& settings, SyncEffectState& state)
{
    std::uint8_t& phase = state.breathingPhase;
    // A nonzero direction runs the curve forward; zero runs it backward, jumping from 0 (or from a
    // phase out of range) to the last entry.
    if (settings.direction != 0)
        phase = phase + 1 >= kBreathingCurveLength ? 0 : std::uint8_t(phase + 1);
    else
        phase = phase == 0 || phase >= kBreathingCurveLength ? std::uint8_t(kBreathingCurveLength - 1)
                                                              : std::uint8_t(phase - 1);
    Rgb colour = settings.colour;
    if (settings.multiColour != 0) {
        // The colour moves on only while the phase is 0 or 1, that is, around each wrap of the
        // curve.
        if (phase <= 1)
            state.breathingColour = Advanced(state.breathingColour, kBreathingColourStep);
        colour = kSpectrum[state.breathingColour];
    }
    // The brightness level is scaled by the curve's value out of 256.
    return Pack(colour, std::uint8_t(BrightnessLevel(settings.brightness) * kBreathingCurve[phase] / 256));
}

std::uint32_t StepBlink(const CommonLightSettings& settings, SyncEffectState& state, std::uint32_t now)
{
    // The unsigned subtraction stays right across a wrap of the clock. The interval is the speed
    // level times 200 ms; for example, level 3 toggles every 600 ms.
    if (now - state.lastBlinkToggle >= SpeedLevel(settings.speed) * kBlinkUnitMs) {
        state.blinkOn = !state.blinkOn;
        state.lastBlinkToggle = now;
        state.blinkColour = Advanced(state.blinkColour, kBlinkColourStep);
    }
    // In the off half, the record is 0: no colour and no brightness.
    if (!state.blinkOn)
        return 0;
    const Rgb colour = settings.multiColour != 0 ? kSpectrum[state.blinkColour] : settings.colour;
    return Pack(colour, BrightnessLevel(settings.brightness));
}

}  // namespace

CommonLightSettings CommonSettingsOf(SyncEffectClass effectClass, const LightSettings& light)
{
    // Byte 0 is not read. Bytes 1–4 are brightness, speed, direction and multi-colour, and bytes
    // 5–7 are red, green and blue.
    return {effectClass, light[1], light[2], light[3], light[4], {light[5], light[6], light[7]}};
}

std::uint32_t StepSyncEffect(const CommonLightSettings& settings, SyncEffectState& state, std::uint32_t now)
{
    switch (settings.effectClass) {
    case SyncEffectClass::SpectrumCycle:
        state.spectrumIndex = Advanced(state.spectrumIndex, 1);
        return Pack(kSpectrum[state.spectrumIndex], BrightnessLevel(settings.brightness));
    case SyncEffectClass::Breathing:
        return StepBreathing(settings, state);
    case SyncEffectClass::Blink:
        return StepBlink(settings, state, now);
    case SyncEffectClass::Static:
        return Pack(settings.colour, BrightnessLevel(settings.brightness));
    case SyncEffectClass::Off:
        break;
    }
    return 0;
}

bool CSyncTicker::Advance(std::uint32_t now, std::uint8_t speed)
{
    // A call only 0 or 1 ms after the last tick noted does not count.
    if (now - m_lastNoted > 1) {
        m_lastNoted = now;
        ++m_ticks;
    }
    // For example, if the speed level is 3, every third counted tick gives true.
    if (m_ticks < SpeedLevel(speed))
        return false;
    m_ticks = 0;
    return true;
}

}  // namespace q31::lighting
