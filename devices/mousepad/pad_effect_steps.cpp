/*
 * Steps the pad's light preview one tick at a time into the LED records. The flow plays the
 * spectrum or a brightness curve, each LED seven entries on from its neighbour. The ring and
 * column waves share the counter in PadWaveState: every second step it flares the lights whose
 * ring byte is set to full intensity and moves the ring, while CKeyLights decays each intensity on
 * every step. The ring wave treats each LED as its own light; the column wave drives seven
 * columns, each lighting two LEDs with one colour. StepPadPreview picks the routine by mode.
 */
#include "devices/mousepad/pad_effect_steps.h"

#include <algorithm>
#include <array>
#include <utility>

namespace q31::devices {
namespace {

constexpr int kFlowLightOffset = 7;  // curve entries between neighbouring LEDs
constexpr int kWaveColourSkip = 12;  // spectrum entries between neighbouring LEDs of a wave
constexpr int kRingMoveSteps = 2;    // steps counted before the ring moves
constexpr std::uint8_t kFullLevel = 255;
constexpr int kColumnRingBytes = 8;
constexpr std::array<std::pair<int, int>, 7> kColumnPairs = {{{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

// Scales by factor/256: level 200 with factor 128 gives 100, and factor 255 gives 199, just under
// the level.
std::uint8_t Scaled(std::uint8_t level, int factor)
{
    return std::uint8_t(level * factor / 256);
}

int LightCount(const CLightRecords& records)
{
    return int(records.Size());
}

void Put(CLightRecords& records, int led, Rgb colour, std::uint8_t a)
{
    // LEDs outside the records are skipped, so a table naming more LEDs than the strip has writes
    // nothing past its end.
    if (led >= 0 && led < LightCount(records))
        records.Store(std::size_t(led), PackLightRecord({colour.r, colour.g, colour.b, a}));
}

Rgb CurrentColour(const CLightRecords& records, int led)
{
    // An LED outside the records reads as black.
    if (led < 0 || led >= LightCount(records))
        return {};
    const LightColour colour = UnpackLightRecord(records.Load(std::size_t(led)));
    return {colour.r, colour.g, colour.b};
}

// Moves the first count ring bytes one place, the one pushed out coming in at the other end.
void RotateRingStart(CKeyLights& lights, int count, bool towardsEnd)
{
    std::array<std::uint8_t, CKeyLights::kRingSize> ring{};
    for (int i = 0; i < count; ++i)
        ring[std::size_t(i)] = lights.RingByte(i);
    // count must be 1..kRingSize. For count 3 with bytes a, b, c: towards the end gives c, a, b;
    // otherwise b, c, a.
    if (towardsEnd)
        std::rotate(ring.begin(), ring.begin() + count - 1, ring.begin() + count);
    else
        std::rotate(ring.begin(), ring.begin() + 1, ring.begin() + count);
    for (int i = 0; i < count; ++i)
        lights.SetRingByte(i, ring[std::size_t(i)]);
}

// Once the count is up the lights under a set ring byte flare up and the ring moves on.
template <class MoveRing>
void CountWaveStep(PadWaveState& wave, CKeyLights& lights, int lightCount, MoveRing moveRing)
{
    // The counter is tested before it grows: starting from 0, the ring moves on the third call and
    // then on every second call.
    if (wave.counter >= kRingMoveSteps) {
        wave.counter = 0;
        for (int k = 0; k < lightCount; ++k) {
            // Only lights with a set ring byte flare; the others go on decaying.
            if (lights.RingByte(k) != 0)
                lights.SetIntensity(k, kFullLevel);
        }
        moveRing();
    }
    ++wave.counter;
}

// The colour of the wave at one light: with the multi-colour flag the phase
// moves twelve spectrum entries on, and a lit entry light keeps the colour the
// light shows; without it the set colour.
Rgb WaveColour(EffectState& effect, const CKeyLights& lights, const LightSettings& settings, int lightCount,
               Rgb current)
{
    if (!MultiColour(settings))
        return SetColour(settings);
    // The phase moves on for each light asked, so neighbouring lights in one pass get colours
    // twelve entries apart; as a byte it wraps at 256.
    effect.phase = std::uint8_t(effect.phase + kWaveColourSkip);
    // The entry light is LED 0 with a non-zero direction, else the last light; while it is lit,
    // every light keeps the colour it shows, though the phase still moves.
    const int entryLight = settings[kSettingDirection] != 0 ? 0 : lightCount - 1;
    if (lights.Intensity(entryLight) != 0)
        return current;
    // A phase at or past the end of the spectrum has one spectrum length taken off.
    return kSpectrum[effect.phase >= kSpectrumLength ? effect.phase - kSpectrumLength : effect.phase];
}

}  // namespace

void RestartWaves(CKeyLights& lights)
{
    lights.Clear();
    // Ring byte 0 is the one lit entry the waves spread from.
    lights.SetRingByte(0, 1);
}

int StepPadFlow(EffectState& effect, const LightSettings& settings, CLightRecords& records)
{
    const std::uint8_t level = BrightnessLevel(settings[kSettingBrightness]);
    const int direction = settings[kSettingDirection];
    const int count = LightCount(records);
    if (MultiColour(settings)) {
        // LED k reads entry phase + 1 + 7k: with phase 10, LED 2 reads entry 25, taken modulo the
        // length.
        effect.phase = PhaseStep(direction, kSpectrumLength, effect.phase);
        for (int k = 0; k < count; ++k)
            Put(records, k, kSpectrum[(effect.phase + 1 + kFlowLightOffset * k) % kSpectrumLength], level);
        return count;
    }
    effect.phase = PhaseStep(direction, kWaveLength, effect.phase);
    for (int k = 0; k < count; ++k)
        Put(records, k, SetColour(settings), Scaled(level, kWave[(effect.phase + 1 + kFlowLightOffset * k) % kWaveLength]));
    return count;
}

int StepRingWave(EffectState& effect, PadWaveState& wave, CKeyLights& lights, const LightSettings& settings,
                 CLightRecords& records)
{
    const int direction = settings[kSettingDirection];
    const int mode = settings[kSettingEffect];
    const int count = LightCount(records);
    effect.phase = PhaseStep(direction, kSpectrumLength, effect.phase);
    // The ring moves in the light direction; each light then decays by the mode before its colour
    // and level are read.
    CountWaveStep(wave, lights, count, [&] { lights.RotateRing(direction); });
    const std::uint8_t level = BrightnessLevel(settings[kSettingBrightness]);
    for (int k = 0; k < count; ++k) {
        lights.Decay(k, mode);
        const Rgb colour = WaveColour(effect, lights, settings, count, CurrentColour(records, k));
        // The level is the brightness level scaled by the light's intensity, so a light that has
        // just flared shows the full level and then fades as it decays.
        Put(records, k, colour, Scaled(level, lights.Intensity(k)));
    }
    return count;
}

int StepColumnWave(EffectState& effect, PadWaveState& wave, CKeyLights& lights, const LightSettings& settings,
                   CLightRecords& records)
{
    const int direction = settings[kSettingDirection];
    const int mode = settings[kSettingEffect];
    const int count = LightCount(records);
    effect.phase = PhaseStep(direction, kSpectrumLength, effect.phase);
    // The columns run the other way round the pad than the ring does.
    CountWaveStep(wave, lights, count, [&] { RotateRingStart(lights, kColumnRingBytes, direction == 0); });
    const std::uint8_t level = BrightnessLevel(settings[kSettingBrightness]);
    for (int column = 0; column < int(kColumnPairs.size()); ++column) {
        const auto [first, second] = kColumnPairs[std::size_t(column)];
        // Column c decays intensity c, which its ring byte flares, and takes its colour from the
        // column's first LED.
        lights.Decay(column, mode);
        const Rgb colour = WaveColour(effect, lights, settings, count, CurrentColour(records, first));
        const std::uint8_t a = Scaled(level, lights.Intensity(column));
        Put(records, first, colour, a);
        Put(records, second, colour, a);
    }
    // The column wave writes LEDs 1 to 14 only; LED 0 keeps what it had.
    return count;
}

bool StepPadPreview(int mode, EffectState& effect, PadWaveState& wave, CKeyLights& lights,
                    const LightSettings& settings, CLightRecords& records, DWORD now)
{
    // now is used by the blink spectrum only.
    switch (mode) {
    case kPadModeFlow: StepPadFlow(effect, settings, records); return true;
    case kPadModeSpectrum: StepSpectrum(effect, settings, records); return true;
    case kPadModeBreathingSpectrum: StepBreathingSpectrum(effect, settings, records); return true;
    case kPadModeStatic: StepStatic(settings, records); return true;
    case kPadModeBlinkSpectrum: StepBlinkSpectrum(effect, settings, records, now); return true;
    case kPadModeRingWave: StepRingWave(effect, wave, lights, settings, records); return true;
    case kPadModeColumnWave: StepColumnWave(effect, wave, lights, settings, records); return true;
    case kPadModeOff: StepOff(records); return true;
    default: return false;
    }
}

}  // namespace q31::devices
