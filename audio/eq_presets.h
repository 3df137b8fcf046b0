#pragma once
// The headset's twelve equaliser presets: the gains of bands 1 to 10, written
// to the audio chip as they are.
#include <array>
#include <optional>

namespace q31::audio {

constexpr int kEqPresetCount = 12;
using EqBandGains = std::array<int, 10>;

// The centre of each band in hertz: a low shelf, octave steps, a high shelf.
constexpr std::array<int, 10> kEqBandFrequencies = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Preset 1 .. 12; empty for any other number.
std::optional<EqBandGains> EqPresetGains(int preset);

}  // namespace q31::audio
