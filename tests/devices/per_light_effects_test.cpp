/*
 * Exercises the per-light effect step, which turns each light's settings entry into a packed
 * colour record, and the check for whether any entry in a list still animates. The fixture keeps
 * the entry list, the per-entry states, the records and a tick count, all shared across passes.
 * Load must come first: it sizes the records to the light count and resets the states from the
 * list. Each Pass then fills every record with a marker, runs one step at the current tick and
 * moves the tick on by 16 ms. At reads a light's record back as colour and alpha.
 */
#include "devices/per_light_effects.h"

#include "devices/effect_steps.h"
#include "lighting/light_tables.h"

#include <gtest/gtest.h>

namespace q31::devices {

using namespace q31::lighting;
namespace {

// Written into every record before each step. A record that still holds it was not written by the
// step.
constexpr std::uint32_t kUntouched = 0x01020304;
constexpr DWORD kPassMs = 16;

// Builds an entry that is marked in use. With multiColour set, the tests below expect spectrum
// colours instead of the given colour.
LightSettings Entry(int mode, int brightness, int speed, Rgb colour = {10, 20, 30}, int multiColour = 0)
{
    LightSettings entry{};
    entry[kSettingEffect] = std::uint8_t(mode);
    entry[kSettingBrightness] = std::uint8_t(brightness);
    entry[kSettingSpeed] = std::uint8_t(speed);
    entry[kSettingMultiColour] = std::uint8_t(multiColour);
    entry[kSettingRed] = colour.r;
    entry[kSettingGreen] = colour.g;
    entry[kSettingBlue] = colour.b;
    entry[kEntryInUse] = 1;
    return entry;
}

LightColour Colour(Rgb c, int a)
{
    return {c.r, c.g, c.b, std::uint8_t(a)};
}

class PerLightEffectsTest : public ::testing::Test {
protected:
    void Load(std::vector<LightSettings> list, int lights)
    {
        entries = std::move(list);
        // The light count is set apart from the list length, so lists longer or shorter than the
        // lights can both be tested.
        records.Resize(lights);
        ResetPerLightEffects(states, entries);
    }

    void Pass()
    {
        records.Fill(kUntouched);
        // The step runs at the current tick, and only then does the tick advance. The first pass
        // therefore runs at 100000.
        StepPerLightEffects(states, entries, records, now);
        now += kPassMs;
    }

    LightColour At(int light) const { return UnpackLightRecord(records.Load(light)); }

    std::vector<LightSettings> entries;
    std::vector<PerLightState> states;
    CLightRecords records;
    DWORD now = 100000;
};

TEST_F(PerLightEffectsTest, StaticAtFullLevelOffAndUnusedEntries)
{
    // The middle entry is all zeros, so its in-use byte is 0 and its record keeps the marker. An
    // off entry writes 0 instead.
    Load({Entry(kPerLightStatic, 4, 0, {7, 8, 9}), LightSettings{}, Entry(kPerLightOff, 4, 0)}, 3);
    Pass();
    EXPECT_EQ(At(0), Colour({7, 8, 9}, 255));
    EXPECT_EQ(records.Load(1), kUntouched) << "a null entry leaves its light to the current effect";
    EXPECT_EQ(records.Load(2), 0u);
}

TEST_F(PerLightEffectsTest, AListLongerThanTheLightsAppliesOnlyItsFirstEntries)
{
    // Eight entries for three lights: only the first three records are written. Brightness 2 gives
    // alpha 135.
    Load(std::vector<LightSettings>(8, Entry(kPerLightStatic, 2, 0, {1, 2, 3})), 3);
    Pass();
    for (int light = 0; light < 3; ++light)
        EXPECT_EQ(At(light), Colour({1, 2, 3}, 135));
}

TEST_F(PerLightEffectsTest, SpectrumAdvancesOnTheEntrysSpeedThreshold)
{
    Load({Entry(kPerLightSpectrum, 3, 4)}, 1);
    // With speed 4 the colour stays at the first spectrum entry for six passes of 16 ms and moves
    // to the next on the seventh. Brightness 3 gives alpha 195.
    for (int pass = 1; pass < 7; ++pass) {
        Pass();
        ASSERT_EQ(At(0), Colour(kSpectrum[0], 195)) << pass;
    }
    Pass();
    EXPECT_EQ(At(0), Colour(kSpectrum[1], 195));
}

TEST_F(PerLightEffectsTest, BlinkRunsOnTheEntrysPeriodAndMovesItsColourBy14)
{
    Load({Entry(kPerLightBlink, 4, 4, {4, 5, 6}, 1), Entry(kPerLightBlink, 4, 0, {4, 5, 6})}, 2);
    Pass();
    EXPECT_EQ(At(0), Colour(kSpectrum[14], 255));
    EXPECT_EQ(At(1), Colour({4, 5, 6}, 255));
    // Pass already added 16 ms, so the next step runs exactly 1400 ms after the first one.
    now += 1400 - kPassMs;
    Pass();
    EXPECT_EQ(records.Load(0), 0u) << "speed 4: 1400 ms";
    EXPECT_EQ(At(1), Colour({4, 5, 6}, 255)) << "speed 0: 5600 ms";
}

TEST_F(PerLightEffectsTest, BreathingFollowsTheCurveInStepsOfSpeedPlusFour)
{
    Load({Entry(kPerLightBreathing, 4, 4, {50, 60, 70})}, 1);
    for (int pass = 1; pass <= 15; ++pass) {
        Pass();
        // Speed 4 moves the phase 8 per pass, so pass n reads the curve at 8n. Alpha is the curve
        // value times 255/256 at full brightness.
        ASSERT_EQ(At(0), Colour({50, 60, 70}, kBreathingCurve[8 * pass] * 255 / 256)) << pass;
    }
}

// Speeds 1 to 3 do not divide 128: the phase steps past the end of the curve
// and must start again there rather than read beyond it.
TEST_F(PerLightEffectsTest, BreathingRestartsWhenThePhaseReachesTheEndOfTheCurve)
{
    for (int speed : {1, 2, 3, 9}) {
        // Speeds above 4 step like speed 4. Speed 1, for example, steps 5: it reaches phase 125
        // after 25 passes, and the next step (130) would pass index 127, so the phase goes back to
        // 0.
        const int step = std::min(speed, 4) + 4;
        Load({Entry(kPerLightBreathing, 4, speed, {50, 60, 70}, 1)}, 1);
        const int lastInside = 127 / step;
        for (int pass = 1; pass <= lastInside; ++pass)
            Pass();
        EXPECT_EQ(At(0), Colour(kSpectrum[0], kBreathingCurve[step * lastInside] * 255 / 256)) << speed;
        Pass();
        EXPECT_EQ(At(0), Colour(kSpectrum[0], 0)) << "speed " << speed << " restarts at phase 0";
        Pass();
        EXPECT_EQ(At(0), Colour(kSpectrum[1], kBreathingCurve[step] * 255 / 256)) << "and the colour moved on";
    }
}

TEST_F(PerLightEffectsTest, BrightnessPastTheTableIsTheBrightestLevel)
{
    // Brightness 9 and 200 are both beyond the level table, and both come out at alpha 255.
    Load({Entry(kPerLightStatic, 9, 0, {1, 1, 1}), Entry(kPerLightSpectrum, 200, 77)}, 2);
    Pass();
    EXPECT_EQ(At(0).a, 255);
    EXPECT_EQ(At(1).a, 255);
}

// A list whose lights only stand still lets the light thread rest; any entry
// that moves keeps it ticking, unused breathing and spectrum entries do not.
TEST_F(PerLightEffectsTest, OnlyBreathingSpectrumInUseAndAnyBlinkMove)
{
    const LightSettings unused = [] {
        LightSettings entry = Entry(kPerLightSpectrum, 4, 2);
        entry[kEntryInUse] = 0;
        return entry;
    }();
    EXPECT_FALSE(PerLightEffectsMove({}));
    EXPECT_FALSE(PerLightEffectsMove({Entry(kPerLightStatic, 4, 2), Entry(kPerLightOff, 4, 2), unused}));
    // A zeroed entry has mode 0 (breathing) but is not in use, so it does not count as moving.
    EXPECT_FALSE(PerLightEffectsMove({LightSettings{}})) << "a zeroed entry: breathing, not in use";
    for (int moving : {kPerLightBreathing, kPerLightSpectrum, kPerLightBlink})
        EXPECT_TRUE(PerLightEffectsMove({Entry(kPerLightStatic, 4, 2), Entry(moving, 4, 2)})) << moving;
    LightSettings unusedBlink = Entry(kPerLightBlink, 4, 2);
    unusedBlink[kEntryInUse] = 0;
    EXPECT_TRUE(PerLightEffectsMove({unusedBlink})) << "a blink entry blinks whether in use or not";
}

}  // namespace
}  // namespace q31::devices
