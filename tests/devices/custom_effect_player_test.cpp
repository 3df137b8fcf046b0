/*
 * Drives StepCustomLighting one pass at a time against a fake millisecond clock that moves on by
 * kPassMs after each pass, and checks what each step mode writes into the light records. Before
 * every pass the records are filled with a marker value, so a test can tell a pass that wrote
 * nothing from one that wrote zero. The fixture holds the player's state, the lock, the step list,
 * the position and the length, and hands them in together on each pass. Tests assign player = {}
 * whenever counters left by an earlier case must not carry over.
 */
#include "devices/custom_effect_player.h"

#include "lighting/light_tables.h"

#include <gtest/gtest.h>

namespace q31::devices {

using namespace q31::lighting;
namespace {

constexpr int kLights = 4;
// Written before a pass: a record still holding it was not touched.
constexpr std::uint32_t kUntouched = 0x01020304;
// The clock of the first pass; pass n runs at kStart + (n - 1) * 16.
constexpr DWORD kStart = 100000;
constexpr DWORD kPassMs = 16;

// The 60000 ms default keeps every test inside a single step: 40 passes are only 640 ms.
CustomEffectStep Step(int mode, int brightness, int speed, Rgb colour = {10, 20, 30}, std::uint32_t durationMs = 60000,
                      int multiColour = 0, int direction = 0)
{
    // Value-initialised, so every field not set below is zero.
    CustomEffectStep step{};
    step[kStepMode] = std::uint8_t(mode);
    step[kStepBrightness] = std::uint8_t(brightness);
    step[kStepSpeed] = std::uint8_t(speed);
    step[kStepDirection] = std::uint8_t(direction);
    step[kStepMultiColour] = std::uint8_t(multiColour);
    step[kStepRed] = colour.r;
    step[kStepGreen] = colour.g;
    step[kStepBlue] = colour.b;
    // The duration is taken as 32 bits, unlike the single-byte fields above, and is written
    // through the helper.
    SetStepDuration(step, durationMs);
    return step;
}

// The expected colour, with the brightness as its alpha.
LightColour Colour(Rgb c, int a)
{
    return {c.r, c.g, c.b, std::uint8_t(a)};
}

class CustomEffectPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { records.Resize(kLights); }

    // Rewinds the position but leaves the player's counters and phases alone. The length is kept
    // apart from the list, so a test can set a position past it.
    void Play(std::vector<CustomEffectStep> list)
    {
        steps = std::move(list);
        length = int(steps.size());
        position = 0;
    }

    // One pass at the next pass time; records not written keep kUntouched.
    void Pass()
    {
        // Any record still holding kUntouched after the call was not written by this pass.
        records.Fill(kUntouched);
        // Tests read position back afterwards, so the player moves to the next step through this
        // argument.
        StepCustomLighting(player, {lock, steps, position, length}, records, now);
        now += kPassMs;
    }

    // The number of the first pass that wrote the records (1-based), 0 when none of count did.
    int FirstWritingPass(int count)
    {
        for (int pass = 1; pass <= count; ++pass) {
            Pass();
            if (records.Load(0) != kUntouched)
                return pass;
        }
        return 0;
    }

    LightColour At(int light) const { return UnpackLightRecord(records.Load(light)); }

    CLightRecords records;
    CustomEffectPlayer player;
    std::recursive_mutex lock;
    std::vector<CustomEffectStep> steps;
    int position = 0;
    int length = 0;
    DWORD now = kStart;
};

// With no steps every record is written as 0 on every pass, and position stays at 0.
TEST_F(CustomEffectPlayerTest, EmptyListTurnsEveryLightOffOnEveryPass)
{
    Play({});
    for (int pass = 0; pass < 3; ++pass) {
        Pass();
        for (int light = 0; light < kLights; ++light)
            EXPECT_EQ(records.Load(light), 0u);
    }
    EXPECT_EQ(position, 0);
}

TEST_F(CustomEffectPlayerTest, BreathingAndStaticStepOnTheSpeedThresholds)
{
    // Expected first writing pass for speeds 0 to 4. At speed 4, six passes go by without a write
    // and the seventh writes.
    const int thresholds[] = {28, 23, 18, 13, 7};
    for (int mode : {kCustomStepBreathing, kCustomStepStatic}) {
        for (int speed = 0; speed < 5; ++speed) {
            // Resets the player so the count left by the previous speed does not shift the
            // threshold.
            player = {};
            Play({Step(mode, 4, speed)});
            EXPECT_EQ(FirstWritingPass(40), thresholds[speed]) << "mode " << mode << " speed " << speed;
            EXPECT_EQ(FirstWritingPass(40), thresholds[speed]) << "the count restarts after a step";
        }
    }
}

TEST_F(CustomEffectPlayerTest, BreathingFollowsTheCurveAndStaticShowsTheFullLevel)
{
    // At speed 4 each seventh pass writes and moves the breathing phase on by one, starting at 1.
    // Alpha is the level times the curve entry, divided by 256.
    Play({Step(kCustomStepBreathing, 2, 4, {200, 100, 50})});
    for (int phase = 1; phase <= 40; ++phase) {
        ASSERT_EQ(FirstWritingPass(7), 7);
        EXPECT_EQ(At(3), Colour({200, 100, 50}, kBrightnessLevels[2] * kBreathingCurve[phase] / 256)) << phase;
    }
    // The player is not reset, so the phase carries on to 41. With the multi-colour flag the first
    // spectrum entry replaces the step's colour.
    Play({Step(kCustomStepBreathing, 4, 4, {200, 100, 50}, 60000, 1)});
    ASSERT_EQ(FirstWritingPass(7), 7);
    EXPECT_EQ(At(0), Colour(kSpectrum[0], 255 * kBreathingCurve[41] / 256)) << "multi-colour keeps the first entry";

    Play({Step(kCustomStepStatic, 1, 4, {1, 2, 3}, 60000, 1)});
    ASSERT_EQ(FirstWritingPass(7), 7);
    EXPECT_EQ(At(1), Colour({1, 2, 3}, 80)) << "static ignores the multi-colour flag";
}

TEST_F(CustomEffectPlayerTest, SpectrumStepsOnItsOwnThresholds)
{
    // Spectrum at speed 4 writes on every pass. Each write moves the spectrum index on by one, 1
    // and then 2, shown at alpha 195 for brightness 3.
    const int thresholds[] = {5, 4, 3, 2, 1};
    for (int speed = 0; speed < 5; ++speed) {
        player = {};
        Play({Step(kCustomStepSpectrum, 3, speed)});
        EXPECT_EQ(FirstWritingPass(10), thresholds[speed]) << speed;
        EXPECT_EQ(At(0), Colour(kSpectrum[1], 195));
        EXPECT_EQ(FirstWritingPass(10), thresholds[speed]) << speed;
        EXPECT_EQ(At(2), Colour(kSpectrum[2], 195));
    }
}

TEST_F(CustomEffectPlayerTest, FlowSpreadsTheColoursOverTheLightsEveryPass)
{
    // Flow writes on every pass with a different index per light: light 0 at 1 and light 1 at 13.
    Play({Step(kCustomStepFlow, 4, 4, {9, 8, 7}, 60000, 1)});
    Pass();
    EXPECT_EQ(At(0), Colour(kSpectrum[1], 255));
    EXPECT_EQ(At(1), Colour(kSpectrum[13], 255));
    for (int pass = 2; pass <= 7; ++pass)
        Pass();
    EXPECT_EQ(At(0), Colour(kSpectrum[2], 255)) << "the phase moved on the seventh pass";

    player = {};
    Play({Step(kCustomStepFlow, 4, 4, {9, 8, 7}, 60000, 1, 1)});
    Pass();
    EXPECT_EQ(At(0), Colour(kSpectrum[191], 255)) << "the other direction starts at the end";
    EXPECT_EQ(At(1), Colour(kSpectrum[11], 255));

    player = {};
    // Without the multi-colour flag the step's own colour is scaled by the wave table instead.
    Play({Step(kCustomStepFlow, 4, 4, {9, 8, 7})});
    Pass();
    EXPECT_EQ(At(0), Colour({9, 8, 7}, 255 * kWave[13] / 256));
    EXPECT_EQ(At(1), Colour({9, 8, 7}, 255 * kWave[25] / 256));
}

TEST_F(CustomEffectPlayerTest, BlinkTogglesAfterTheSpeedTimesTwoHundredMilliseconds)
{
    Play({Step(kCustomStepBlink, 4, 4, {5, 6, 7})});
    Pass();
    EXPECT_EQ(At(0), Colour({5, 6, 7}, 255)) << "the first pass turns it on";
    // The time of the pass that turned it on, since Pass advances now after its call.
    const DWORD toggled = now - kPassMs;
    while (now < toggled + 7 * 200) {
        Pass();
        ASSERT_EQ(At(0), Colour({5, 6, 7}, 255));
    }
    Pass();
    EXPECT_EQ(records.Load(0), 0u);

    player = {};
    Play({Step(kCustomStepBlink, 4, 4, {5, 6, 7}, 60000, 1)});
    Pass();
    EXPECT_EQ(At(3), Colour(kSpectrum[1 + 14], 255)) << "the colour index is the phase plus 14";
}

TEST_F(CustomEffectPlayerTest, EachStepRunsLongerThanItsDurationAndTheLastIsFollowedByTheFirst)
{
    // Position stays 0 on every pass up to and including begin + 1000 ms and changes on the next
    // one. After the 500 ms second step it wraps back to the first.
    Play({Step(kCustomStepStatic, 4, 4, {1, 1, 1}, 1000), Step(kCustomStepStatic, 4, 4, {2, 2, 2}, 500)});
    const DWORD begin = now;
    while (now <= begin + 1000) {
        Pass();
        ASSERT_EQ(position, 0);
    }
    Pass();
    EXPECT_EQ(position, 1);
    const DWORD second = now - kPassMs;
    while (now <= second + 500)
        Pass();
    Pass();
    EXPECT_EQ(position, 0);
}

TEST_F(CustomEffectPlayerTest, AnUnknownModeLeavesTheLightsAndAShorterListStartsAgain)
{
    // For 30 passes these modes leave every record unwritten. A position of 5, past a length of 2,
    // is brought back to 0.
    Play({Step(3, 4, 4), Step(6, 4, 4)});
    for (int pass = 0; pass < 30; ++pass) {
        Pass();
        ASSERT_EQ(records.Load(0), kUntouched);
    }
    position = 5;
    Pass();
    EXPECT_EQ(position, 0);
}

// A hand-edited file may give any byte: past 4 it is the brightest level and
// the fastest speed, never a read beyond the tables.
TEST_F(CustomEffectPlayerTest, BrightnessAndSpeedPastTheTablesAreHeldAtTheirLastLevel)
{
    // Brightness 200 and speed 9 act as brightness 4 and speed 4: the first write comes on pass 7
    // at alpha 255.
    Play({Step(kCustomStepStatic, 200, 9, {3, 2, 1})});
    EXPECT_EQ(FirstWritingPass(40), 7);
    EXPECT_EQ(At(0), Colour({3, 2, 1}, 255));
    player = {};
    Play({Step(kCustomStepSpectrum, 255, 255)});
    EXPECT_EQ(FirstWritingPass(10), 1);
    EXPECT_EQ(At(0).a, 255);
}

}  // namespace
}  // namespace q31::devices
