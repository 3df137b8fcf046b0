#pragma once
// The headset's ten-band equaliser as a PipeWire filter chain: a 31 Hz low
// shelf, peaking bands at octave steps from 62 Hz to 8 kHz and a 16 kHz high
// shelf, behind a flat gain that makes room for the largest boost.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace q31::sdk {

constexpr int kEqualiserBands = 10;
// The page's band sliders reach this far either way; one step is one decibel.
constexpr int kLargestBandGain = 20;

// The filter chain's sink, as the desktop lists it and as other clients find it.
inline constexpr const char* kEqualiserNodeName = "q31_headset_equaliser";
inline constexpr const char* kEqualiserDescription = "Q-31 headset equaliser";
// Property of the equaliser's sink naming the sink it plays into.
inline constexpr const char* kEqualiserTargetKey = "q31.headset.sink";

struct EqualiserSetting {
    bool enabled = false;
    std::array<int, kEqualiserBands> gains{};
};

// Control name ("b6:Gain", "pre:Gain") and value in decibels, for every band
// and the pre-gain: flat when the equaliser is off.
using EqualiserControls = std::vector<std::pair<std::string, float>>;
EqualiserControls ControlsOf(const EqualiserSetting& setting);

// The module arguments of the filter chain in front of sink `sinkName`, its
// controls starting at `controls`.
std::string FilterChainArguments(const std::string& sinkName, const EqualiserControls& controls);

}  // namespace q31::sdk
