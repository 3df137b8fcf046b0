// The keyboard's audio pictures from band values, and how the bands are taken in.
#include "keyboard_effect_rig.h"

#include "devices/keyboard/keyboard_effect_steps.h"

#include <gtest/gtest.h>

namespace q31::devices {
namespace {

// Background and bar colours for the audio settings, chosen unlike each other so a test can tell
// from a record which one a light shows.
constexpr Rgb kBackground{1, 2, 3};
constexpr Rgb kForeground{200, 150, 100};

// Starts the effects in mode 29, then loads the audio settings. The sub-mode goes in kAudioMode,
// the background in bytes 1 to 3 and the foreground in bytes 4 to 6.
struct AudioRig : KeyboardEffectRig {
    explicit AudioRig(int audioMode) : KeyboardEffectRig(29)
    {
        AudioLightSettings audio{};
        audio[kAudioMode] = std::uint8_t(audioMode);
        audio[1] = kBackground.r, audio[2] = kBackground.g, audio[3] = kBackground.b;
        audio[4] = kForeground.r, audio[5] = kForeground.g, audio[6] = kForeground.b;
        effects.SetAudioSettings(audio);
    }
    // Hands over every band, with IsRippleAudio's verdict for the current effect setting and audio
    // settings as the third argument.
    void Bands(std::array<int, kBandCount> bands)
    {
        effects.OnAudioBands(bands.data(), kBandCount, IsRippleAudio(settings[kSettingEffect], effects.AudioSettings()));
    }
    // Only full intensity counts as lit, so a fading light reads as dark.
    bool Lit(int light) const { return State().intensity[light] == 255; }
};

// A spectrum that is silent except for one band.
std::array<int, kBandCount> OneBand(int band, int value)
{
    std::array<int, kBandCount> bands{};
    bands[band] = value;
    return bands;
}

TEST(KeyboardAudioTest, ColumnBarsRiseFromTheBottomRowByTheirBand)
{
    AudioRig rig(0);
    std::array<int, kBandCount> bands{};
    bands[1] = 2000;  // height 0: rows 1 to 5
    bands[2] = 1000;  // height 300: rows 4 and 5
    rig.Bands(bands);
    // The step draws the bands delivered above.
    rig.Step();
    for (int r = 0; r < kGridRows; ++r) {
        EXPECT_FALSE(rig.Lit(GridLight(0, r)));
        // Column 1 is lit from row 1 down to row 5, and column 2 from row 4 down.
        EXPECT_EQ(rig.Lit(GridLight(1, r)), r >= 1) << r;
        EXPECT_EQ(rig.Lit(GridLight(2, r)), r >= 4) << r;
    }
    // A bar light shows the foreground with alpha 254, which is 255 * 255 / 256 rounded down.
    EXPECT_EQ(rig.At(GridLight(1, 5)), Full(kForeground, 255 * 255 / 256));
    // An unlit light shows the background at alpha 255, with no scaling.
    EXPECT_EQ(rig.At(GridLight(0, 5)), Full(kBackground));
    // The bands are used once.
    EXPECT_EQ(rig.State().bands, (std::array<std::int32_t, kBandCount>{}));
}

// Values loud enough for a negative height, or to overflow 32-bit products, light the whole column.
TEST(KeyboardAudioTest, LoudBandsKeepTheRowOnTheBoard)
{
    // Each value gets a fresh rig, so nothing carries over between the cases.
    for (const int value : {2667, 4000000, 2147483647}) {
        AudioRig rig(0);
        rig.Bands(OneBand(3, value));
        rig.Step();
        for (int r = 0; r < kGridRows; ++r)
            EXPECT_TRUE(rig.Lit(GridLight(3, r))) << value << " row " << r;
    }
}

TEST(KeyboardAudioTest, BandsAboveTheScaleStandAtHeight500)
{
    AudioRig rig(1);
    rig.Bands(OneBand(1, 3000));  // the right half of row 0
    rig.Step();
    // At height 500, column 9 is the last one lit in row 0.
    EXPECT_TRUE(rig.Lit(GridLight(9, 0)));
    for (int c = 10; c < kGridColumns; ++c)
        EXPECT_FALSE(rig.Lit(GridLight(c, 0))) << c;
}

TEST(KeyboardAudioTest, OddRowsOfTheAlternatingBarsStopAtTheLastColumn)
{
    AudioRig rig(6);
    std::array<int, kBandCount> bands{};
    bands[2] = bands[3] = 2900;  // group 1: height 21, start column 0
    rig.Bands(bands);
    // One extra record past the last light. The check below expects it to stay 0.
    rig.records.Resize(kEffectLights + 1);
    rig.Step();
    for (int c = 0; c < kGridColumns; ++c) {
        // Grid cells without a light are skipped.
        if (GridLight(c, 1) != kNoLight) {
            EXPECT_TRUE(rig.Lit(GridLight(c, 1))) << c;
        }
    }
    EXPECT_EQ(rig.records.Load(kEffectLights), 0u);
    // Row 0 with silent bands: height 600, no light.
    EXPECT_FALSE(rig.Lit(GridLight(22, 0)));
}

// In mode 5, bands 0 and 1 form group 0, which is drawn on row 5.
TEST(KeyboardAudioTest, LongRowBarsGrowFromTheLeft)
{
    AudioRig rig(5);
    std::array<int, kBandCount> bands{};
    bands[0] = bands[1] = 1000;  // group 0, shown on row 5: columns 0 to 4
    rig.Bands(bands);
    rig.Step();
    // Columns 5 and beyond stay dark, so the bar starts at column 0 and grows to the right.
    for (int c = 0; c < kGridColumns; ++c)
        EXPECT_EQ(rig.Lit(GridLight(c, 5)), c <= 4) << c;
}

TEST(KeyboardAudioTest, PulsingRingsLightAllRingsWhenLoud)
{
    AudioRig rig(3);
    std::array<int, kBandCount> bands;
    bands.fill(2000);
    rig.Bands(bands);
    rig.Step();
    // The first light of ring 0, the centre ring.
    const std::uint8_t centre = KeyboardTables().rings[0][0];
    EXPECT_EQ(rig.At(centre), Full(kSpectrum[9], 255 * 255 / 256));
    rig.Step();  // silence: no ring, the colour stays while the light fades
    // The bands were used by the first step, so this step draws no ring and the centre drops by
    // 40, from 255 to 215.
    EXPECT_EQ(rig.State().intensity[centre], 255 - 40);
    // Alpha 214 is 215 * 255 / 256 rounded down, still in the colour of the first frame.
    EXPECT_EQ(rig.At(centre), Full(kSpectrum[9], 215 * 255 / 256));
}

TEST(KeyboardAudioTest, DropsFallAtTheirBandsRowOncePerLatch)
{
    AudioRig rig(4);
    rig.Step();  // the latches set by the mode change open again under dark bottoms
    rig.Bands(OneBand(1, 2000));  // column 0: row 1
    rig.Step();
    // The drop in column 0, row 1 reads 210 after the step.
    EXPECT_EQ(rig.State().intensity[GridLight(0, 1)], 255 - 45);
}

TEST(KeyboardAudioTest, BandDataKeepsOnlyWhatWasDeliveredAndZeroesTheRest)
{
    AudioRig rig(0);
    std::array<int, kBandCount> full;
    full.fill(77);
    rig.Bands(full);
    const std::array<int, 3> few = {1, 2, 3};
    // Three values replace the earlier 77s, and bands 3 onward read 0.
    rig.effects.OnAudioBands(few.data(), int(few.size()), false);
    std::array<std::int32_t, kBandCount> expected{};
    expected[0] = 1, expected[1] = 2, expected[2] = 3;
    EXPECT_EQ(rig.State().bands, expected);
    // A count above kBandCount takes only kBandCount values, so band 24 holds 77.
    rig.effects.OnAudioBands(full.data(), 500, false);
    EXPECT_EQ(rig.State().bands[24], 77);
    // A null pointer clears every band, whatever count comes with it.
    rig.effects.OnAudioBands(nullptr, 25, false);
    EXPECT_EQ(rig.State().bands, (std::array<std::int32_t, kBandCount>{}));
}

TEST(KeyboardAudioTest, BeatRipplesShareOneAccumulatorAcrossKeyboardsAndModeChanges)
{
    // The accumulator is shared by every keyboard, so it is reset here before anything adds to it.
    SetRippleAccumulator(0);
    AudioRig first(2), second(2);
    std::array<int, kBandCount> loud;
    loud.fill(2000);  // height 0: 25 per frame
    first.Bands(loud);
    second.Bands(loud);
    // Two keyboards each added 25, giving 50.
    EXPECT_EQ(RippleAccumulator(), 50);
    // A mode change leaves the shared total alone.
    first.Mode(29);
    EXPECT_EQ(RippleAccumulator(), 50);
    first.Bands(loud);
    // The third delivery brings the total back to 0 and starts a ripple on the keyboard that made
    // it.
    EXPECT_EQ(RippleAccumulator(), 0);
    // The ripple's first front is the bit for light 51's row in plane 0 of its column.
    const GridCell cell = *KeyboardTables().cellOf[51];
    EXPECT_EQ(first.State().waves[0][cell.column], 1 << cell.row);
    // The other keyboard gets no front.
    EXPECT_EQ(second.State().waves[0][cell.column], 0);
    // After two steps the ripple shows at light 51.
    first.Step(2);
    EXPECT_GT(first.State().intensity[51], 0);
    // Outside the ripple mode the bands wait for the step.
    AudioRig bars(0);
    bars.Bands(loud);
    // Outside the ripple mode, bands add nothing to the accumulator and are kept raw for the next
    // step.
    EXPECT_EQ(RippleAccumulator(), 0);
    EXPECT_EQ(bars.State().bands[0], 2000);
}

}  // namespace
}  // namespace q31::devices
