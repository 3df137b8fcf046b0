#pragma once
// The recorder's records as the keyboard takes them: each spectrum frame's
// change from the one before, summed into 25 bands, handed on every third
// frame; and the six level values. Records come from another process, so
// their length and values are checked here.
#include "lighting/recorder_contract.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

namespace q31::lighting {

inline constexpr int kBandCount = 25;
using SpectrumBands = std::array<int, kBandCount>;
using LevelValues = std::array<int, kLevelValues>;

class CSpectrumBands {
public:
    // Takes one spectrum record: a short one is zero-filled, a long one cut,
    // negative values count as 0; an empty one is no frame. The bands, on
    // every third frame.
    std::optional<SpectrumBands> TakeFrame(const QByteArray& record);

private:
    std::array<std::uint32_t, kSpectrumValues> m_previous{};
    std::array<std::uint32_t, kBandCount> m_bands{};
    int m_frames = 0;
};

// A level record's six values, zero-filled when short; negative values count as 0.
LevelValues LevelValuesOf(const QByteArray& record);

}  // namespace q31::lighting
