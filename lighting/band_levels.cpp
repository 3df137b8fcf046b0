/*
 * Turns the recorder's raw records into band and level values. ValuesOf reads little-endian 32-bit
 * integers, clamping negatives to 0 and zero-filling a short record. CSpectrumBands keeps the
 * previous frame and the band values between calls, folds each frame's absolute changes into the
 * bands, and returns a copy every third frame.
 */
#include "lighting/band_levels.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace q31::lighting {
namespace {

constexpr int kFramesPerHandOver = 3;
constexpr int kValuesPerBand = 5;  // of which the first four count
constexpr std::uint64_t kBandMax = std::numeric_limits<std::int32_t>::max();

template <std::size_t N>
std::array<std::uint32_t, N> ValuesOf(const QByteArray& record)
{
    std::array<std::uint32_t, N> values{};
    // A 10-byte record gives two whole values; the rest stay 0.
    const std::size_t count = std::min<std::size_t>(N, std::size_t(record.size()) / 4);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = std::uint32_t(std::max<qint32>(0, qFromLittleEndian<qint32>(record.constData() + 4 * i)));
    return values;
}

}  // namespace

std::optional<SpectrumBands> CSpectrumBands::TakeFrame(const QByteArray& record)
{
    if (record.isEmpty())
        return std::nullopt;
    const auto frame = ValuesOf<kSpectrumValues>(record);
    ++m_frames;
    std::array<std::uint32_t, kSpectrumValues> difference{};
    for (std::size_t i = 0; i < frame.size(); ++i)
        difference[i] = frame[i] > m_previous[i] ? frame[i] - m_previous[i] : m_previous[i] - frame[i];
    m_previous = frame;
    for (std::size_t j = 0; j < m_bands.size(); ++j) {
        std::uint64_t sum = m_bands[j];
        for (std::size_t k = 0; k < 4; ++k)
            sum += difference[kValuesPerBand * j + k];
        // Each band averages its old value with four differences, e.g. old 8 and differences 1, 2,
        // 3, 6 give 20/4 = 5; the cap keeps it within int.
        m_bands[j] = std::uint32_t(std::min(sum / 4, kBandMax));
    }
    if (m_frames < kFramesPerHandOver)
        return std::nullopt;
    m_frames = 0;
    SpectrumBands bands{};
    std::copy(m_bands.begin(), m_bands.end(), bands.begin());
    return bands;
}

LevelValues LevelValuesOf(const QByteArray& record)
{
    const auto values = ValuesOf<kLevelValues>(record);
    LevelValues levels{};
    std::copy(values.begin(), values.end(), levels.begin());
    return levels;
}

}  // namespace q31::lighting
