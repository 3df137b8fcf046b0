/*
 * Spot-checks the equaliser preset table: presets 1 and 12 give known gains, 5 is flat, 6 cuts
 * band 3 to -13, and 0, 13 and -1 give no value.
 */
#include "audio/eq_presets.h"

#include <gtest/gtest.h>

namespace q31::audio {
namespace {

TEST(EqPresets, TwelvePresetsOfTenGains)
{
    EXPECT_EQ(EqPresetGains(1), (EqBandGains{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
    EXPECT_EQ(EqPresetGains(5), EqBandGains{});
    EXPECT_EQ((*EqPresetGains(6))[2], -13);
    EXPECT_EQ(EqPresetGains(12), (EqBandGains{2, 1, -2, -4, -8, 4, 12, 16, 18, 15}));
    EXPECT_EQ(EqPresetGains(0), std::nullopt);
    EXPECT_EQ(EqPresetGains(13), std::nullopt);
    EXPECT_EQ(EqPresetGains(-1), std::nullopt);
}

}  // namespace
}  // namespace q31::audio
