// The recorder's records as the keyboard takes them; the records come from
// another process, so odd lengths and values are part of the contract.
#include "lighting/band_levels.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace q31::lighting;

namespace {

QByteArray Record(const std::vector<qint32>& values, int extraBytes = 0)
{
    QByteArray data(int(values.size()) * 4 + extraBytes, '\x11');
    for (std::size_t i = 0; i < values.size(); ++i)
        qToLittleEndian<qint32>(values[i], data.data() + 4 * i);
    return data;
}

std::vector<qint32> Frame(qint32 value)
{
    return std::vector<qint32>(kSpectrumValues, value);
}

}  // namespace

TEST(SpectrumBands, BandsAverageTheFirstFourChangesOfTheirFiveOnEveryThirdFrame)
{
    CSpectrumBands bands;
    std::vector<qint32> first(kSpectrumValues, 0);
    // Band 0 sees changes 8, 16, 24, 32 (and 1000 at value 4, which does not count).
    for (int i = 0; i < 5; ++i)
        first[std::size_t(i)] = i == 4 ? 1000 : 8 * (i + 1);
    EXPECT_FALSE(bands.TakeFrame(Record(first)));
    // Back to zero: the same changes again, as they are taken without sign.
    EXPECT_FALSE(bands.TakeFrame(Record(Frame(0))));
    const std::optional<SpectrumBands> third = bands.TakeFrame(Record(Frame(0)));
    ASSERT_TRUE(third);
    // (0 + 80) / 4 = 20, then (20 + 80) / 4 = 25, then (25 + 0) / 4 = 6.
    EXPECT_EQ((*third)[0], 6);
    EXPECT_EQ((*third)[1], 0);
    // The count starts again: two quiet frames, then the third hands over; an
    // empty record is no frame at all.
    EXPECT_FALSE(bands.TakeFrame(Record(Frame(0))));
    EXPECT_FALSE(bands.TakeFrame(QByteArray()));
    EXPECT_FALSE(bands.TakeFrame(Record(Frame(0))));
    const std::optional<SpectrumBands> sixth = bands.TakeFrame(Record(Frame(0)));
    ASSERT_TRUE(sixth);
    EXPECT_EQ((*sixth)[0], 0);
}

TEST(SpectrumBands, RecordsFromOutsideAreCutFilledAndKeptInRange)
{
    CSpectrumBands bands;
    // A long record is cut at 500 values; a short one is zero-filled (its odd
    // bytes ignored), so its missing values count as changes back to 0.
    std::vector<qint32> longer = Frame(400);
    longer.resize(600, std::numeric_limits<qint32>::max());
    bands.TakeFrame(Record(longer));
    bands.TakeFrame(Record({400, 400, 400, 400}, 3));
    const auto handed = bands.TakeFrame(Record(Frame(400)));
    ASSERT_TRUE(handed);
    // Band 0 never changed after the first frame: (0 + 1600) / 4 = 400, / 4 = 100, / 4 = 25.
    EXPECT_EQ((*handed)[0], 25);
    // Band 24 went 400 -> 0 -> 400: 400, (400 + 1600) / 4 = 500, (500 + 1600) / 4 = 525.
    EXPECT_EQ((*handed)[24], 525);

    // Negative values count as 0; the largest values saturate instead of wrapping.
    CSpectrumBands extremes;
    extremes.TakeFrame(Record(Frame(std::numeric_limits<qint32>::min())));
    extremes.TakeFrame(Record(Frame(std::numeric_limits<qint32>::max())));
    const auto saturated = extremes.TakeFrame(Record(Frame(0)));
    ASSERT_TRUE(saturated);
    for (const int band : *saturated)
        EXPECT_EQ(band, std::numeric_limits<qint32>::max());
}

TEST(SpectrumBands, LevelsAreSixValuesZeroFilledAndNeverNegative)
{
    EXPECT_EQ(LevelValuesOf(Record({100, 50, 200, 4, 5, 6, 7, 8})), (LevelValues{100, 50, 200, 4, 5, 6}));
    EXPECT_EQ(LevelValuesOf(Record({1, -2}, 3)), (LevelValues{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LevelValuesOf(QByteArray()), (LevelValues{}));
}
