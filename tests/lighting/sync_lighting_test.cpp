// The lighting that runs in step on every device: the class table, the steps
// with a clock moved by hand, and the engine's thread with stand-in devices.
#include "lighting/sync_effect_classes.h"
#include "lighting/sync_effect_steps.h"
#include "lighting/sync_lighting_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace q31::lighting {
namespace {

// Device kinds used by the class table. Kinds 0 and 4 have no column (see the nullopt cases
// below).
constexpr int kKeyboard = 1, kMouse = 2, kPad = 3, kHeadset = 7;

// Packs a frame as the engine writes it: red in the low byte, then green, then blue, with
// brightness in the top byte. For example {1, 2, 3} at 255 is 0xFF030201.
std::uint32_t Record(Rgb colour, std::uint8_t brightness)
{
    return colour.r | colour.g << 8 | colour.b << 16 | std::uint32_t(brightness) << 24;
}

TEST(SyncEffectClassesTest, TheTableGoesBothWays)
{
    // The keyboard's spectrum cycle is effect 1 everywhere else.
    const auto spectrum = SyncClassOfEffect(kKeyboard, 4);
    ASSERT_EQ(spectrum, SyncEffectClass::SpectrumCycle);
    for (int kind : {kMouse, kPad, kHeadset})
        EXPECT_EQ(EffectOfSyncClass(kind, *spectrum), 1) << kind;

    // Each list is indexed by class number. Position 3 is the spectrum cycle: effect 4 on the
    // keyboard and effect 1 on the others.
    const std::vector<std::pair<int, std::vector<int>>> columns = {
        {kKeyboard, {5, 6, 23, 4, 28}}, {kMouse, {2, 3, 4, 1, 9}}, {kPad, {2, 3, 4, 1, 8}}, {kHeadset, {2, 3, 4, 1, 8}}};
    for (const auto& [kind, effects] : columns) {
        for (int c = 0; c < kSyncEffectClassCount; ++c) {
            EXPECT_EQ(EffectOfSyncClass(kind, SyncEffectClass(c)), effects[std::size_t(c)]) << kind << " " << c;
            // The reverse lookup must return the same class, so each kind's column maps
            // one-to-one.
            EXPECT_EQ(SyncClassOfEffect(kind, effects[std::size_t(c)]), SyncEffectClass(c)) << kind << " " << c;
        }
    }
    // Effect numbers outside a kind's column, and kinds with no column, have no class.
    EXPECT_EQ(SyncClassOfEffect(kKeyboard, 1), std::nullopt);
    EXPECT_EQ(SyncClassOfEffect(kMouse, 0), std::nullopt);
    EXPECT_EQ(SyncClassOfEffect(kPad, 9), std::nullopt);
    EXPECT_EQ(SyncClassOfEffect(4, 1), std::nullopt);
    EXPECT_EQ(EffectOfSyncClass(0, SyncEffectClass::Off), std::nullopt);
}

TEST(SyncEffectClassesTest, CommonSettingsAreBytesOneToSeven)
{
    // Byte 0 (4) is not carried over; the class is passed in instead. Bytes 1 to 7 become
    // brightness, speed, direction, multi-colour and the colour, and the bytes from 8 on are
    // dropped.
    const LightSettings light = {4, 3, 2, 1, 1, 10, 20, 30, 9, 9, 9, 9, 9, 9};
    const CommonLightSettings common = CommonSettingsOf(SyncEffectClass::Blink, light);
    EXPECT_EQ(common, (CommonLightSettings{SyncEffectClass::Blink, 3, 2, 1, 1, {10, 20, 30}}));
}

// Ticks counted until the ticker asks for a step, the clock moving one system tick a call.
int TicksToStep(CSyncTicker& ticker, std::uint32_t& now, std::uint8_t speed)
{
    // Stops at 100 ticks and returns -1, so a ticker that never fires fails the check instead of
    // hanging the test.
    for (int ticks = 1; ticks <= 100; ++ticks) {
        now += CSyncTicker::kTickMs;
        if (ticker.Advance(now, speed))
            return ticks;
    }
    return -1;
}

TEST(SyncTickerTest, SpeedLevelsCountTheirTicksAndAStillClockCountsNone)
{
    CSyncTicker ticker;
    std::uint32_t now = 1000;
    // Speed 4 fires on the 7th tick, matching SpeedLevel(4). The repeat shows the count starts
    // again after each step.
    EXPECT_EQ(TicksToStep(ticker, now, 4), 7);
    EXPECT_EQ(TicksToStep(ticker, now, 4), 7);
    EXPECT_EQ(TicksToStep(ticker, now, 0), 28);
    EXPECT_EQ(TicksToStep(ticker, now, 2), 18);
    // Beyond the table: the fastest level, never past its end.
    EXPECT_EQ(TicksToStep(ticker, now, 200), 7);
    // Wakes within the same millisecond, or the next, are not ticks.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(ticker.Advance(now + std::uint32_t(i % 2), 4));
}

TEST(SyncEffectStepsTest, SpectrumCycleRunsThroughTheSpectrumAtTheBrightnessLevel)
{
    SyncEffectState state;
    const CommonLightSettings settings{SyncEffectClass::SpectrumCycle, 2, 4, 0, 0, {}};
    // The step moves the index on before reading it, so the first call from 0 gives kSpectrum[1].
    // Brightness level 2 puts 135 in the top byte.
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record(kSpectrum[1], 135));
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record(kSpectrum[2], 135));
    state.spectrumIndex = kSpectrumLength - 1;
    // From the last index, the next step wraps to 0.
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record(kSpectrum[0], 135));
}

TEST(SyncEffectStepsTest, OffAndStatic)
{
    SyncEffectState state;
    EXPECT_EQ(StepSyncEffect({SyncEffectClass::Off, 4, 4, 1, 1, {1, 2, 3}}, state, 0), 0u);
    // Static ignores the state and gives the colour at brightness level 0, which is 30.
    EXPECT_EQ(StepSyncEffect({SyncEffectClass::Static, 0, 4, 1, 1, {1, 2, 3}}, state, 0), Record({1, 2, 3}, 30));
    // A brightness beyond the levels is the brightest, never past the table.
    EXPECT_EQ(StepSyncEffect({SyncEffectClass::Static, 99, 4, 1, 0, {1, 2, 3}}, state, 0), Record({1, 2, 3}, 255));
}

TEST(SyncEffectStepsTest, BreathingFollowsTheCurveAndChangesColourAtTheTurn)
{
    SyncEffectState state;
    CommonLightSettings settings{SyncEffectClass::Breathing, 4, 4, 1, 0, {9, 8, 7}};
    state.breathingPhase = 63;
    // The phase moves first (63 to 64), then the curve is read: level 255 times curve 255, divided
    // by 256, gives 254.
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record({9, 8, 7}, 255 * 255 / 256));
    EXPECT_EQ(state.breathingPhase, 64);
    settings.brightness = 1;
    // Level 1 (80) is scaled by the curve at 65, the phase after this step.
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record({9, 8, 7}, 80 * kBreathingCurve[65] / 256));

    // Multi-colour: phases 0 and 1 each move the colour on by 16.
    settings.multiColour = 1;
    state.breathingPhase = kBreathingCurveLength - 1;
    state.breathingColour = 176;
    // The phase wraps from the last entry to 0, and the colour moves on 16 from 176 to 192, which
    // wraps to 0. The curve at 0 gives brightness 0.
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record(kSpectrum[0], 0));
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record(kSpectrum[16], 80 * 1 / 256));
    // At phase 2 the colour stays at 16. The brightness 80 * 2 / 256 rounds down to 0.
    EXPECT_EQ(StepSyncEffect(settings, state, 0), Record(kSpectrum[16], 80 * 2 / 256));

    // Backwards from 0 to the end of the curve.
    settings.direction = 0;
    settings.multiColour = 0;
    state.breathingPhase = 0;
    StepSyncEffect(settings, state, 0);
    // Direction 0 runs the phase backwards, so 0 wraps to the last curve entry.
    EXPECT_EQ(state.breathingPhase, kBreathingCurveLength - 1);
}

TEST(SyncEffectStepsTest, BlinkTogglesAfterItsTimeAndMovesItsColourOn)
{
    SyncEffectState state;
    CommonLightSettings settings{SyncEffectClass::Blink, 4, 0, 1, 1, {}};
    state.lastBlinkToggle = 1000;
    // At speed 0 the light changes only after 5600 ms from the last change. At 5599 ms it is still
    // dark.
    EXPECT_EQ(StepSyncEffect(settings, state, 1000 + 5599), 0u);
    EXPECT_EQ(StepSyncEffect(settings, state, 1000 + 5600), Record(kSpectrum[14], 255));
    // The toggle time was reset to the moment of the toggle, so 5599 ms later the light is still
    // on.
    EXPECT_EQ(StepSyncEffect(settings, state, 1000 + 5600 + 5599), Record(kSpectrum[14], 255));
    EXPECT_EQ(StepSyncEffect(settings, state, 1000 + 2 * 5600), 0u);

    // Speed 4 changes after 1400 ms, a quarter of speed 0's 5600. With multi-colour off, the fixed
    // colour is shown, but the colour index still moves on, here from 182 to 0.
    settings.speed = 4;
    settings.multiColour = 0;
    settings.colour = {5, 6, 7};
    state.blinkColour = 182;
    const std::uint32_t off = state.lastBlinkToggle;
    EXPECT_EQ(StepSyncEffect(settings, state, off + 1399), 0u);
    EXPECT_EQ(StepSyncEffect(settings, state, off + 1400), Record({5, 6, 7}, 255));
    EXPECT_EQ(state.blinkColour, 0);
}

// A device as the engine sees it; its records are read by the test while the engine's thread writes them.
class FakeTarget : public ISyncLightTarget {
public:
    // Every light starts as 0xDEADBEEF so lights the engine never wrote can be told apart from any
    // frame.
    explicit FakeTarget(int lights) : m_records(std::size_t(lights), 0xDEADBEEF) {}
    bool FollowsSyncLighting() override { return follows; }
    int SyncLightCount() override { return int(m_records.size()); }
    // Called on the engine's thread, so each write takes the same mutex that AllAre reads under.
    void SetDevedOzirav(int index, DWORD record) override
    {
        const std::lock_guard lock(m_mutex);
        m_records[std::size_t(index)] = record;
    }
    bool AllAre(std::uint32_t record) const
    {
        const std::lock_guard lock(m_mutex);
        return std::all_of(m_records.begin(), m_records.end(), [&](std::uint32_t r) { return r == record; });
    }

    // Atomic because the engine's thread reads it while the test changes it.
    std::atomic<bool> follows{false};

private:
    mutable std::mutex m_mutex;
    std::vector<std::uint32_t> m_records;
};

// Runs the engine's loop by hand until it writes a frame.
void StepOnce(CSyncLightingEngine& engine, std::uint32_t& now)
{
    // Moves the hand clock one tick at a time until the engine reports a written frame. After 100
    // ticks the test fails.
    for (int i = 0; i < 100; ++i) {
        now += CSyncTicker::kTickMs;
        if (engine.Advance(now))
            return;
    }
    FAIL() << "no step";
}

TEST(SyncLightingEngineTest, EveryLightOfEveryFollowerGetsTheFrameAndOthersNone)
{
    // The clock given here always returns 0. Time is passed directly to Advance instead.
    CSyncLightingEngine engine([] { return 0u; });
    FakeTarget keyboard(126), mouse(15), pad(12);
    engine.AddTarget(keyboard);
    engine.AddTarget(mouse);
    engine.AddTarget(pad);
    keyboard.follows = mouse.follows = true;
    engine.Begin({SyncEffectClass::SpectrumCycle, 4, 4, 1, 0, {}});
    std::uint32_t now = 0;
    // At brightness level 4, the first spectrum step gives kSpectrum[1] at 255 to both followers.
    // The pad does not follow and keeps its marker value.
    StepOnce(engine, now);
    EXPECT_TRUE(keyboard.AllAre(Record(kSpectrum[1], 255)));
    EXPECT_TRUE(mouse.AllAre(Record(kSpectrum[1], 255)));
    EXPECT_TRUE(pad.AllAre(0xDEADBEEF));

    // The mouse's own lighting edit takes it out; the keyboard goes on.
    mouse.follows = false;
    StepOnce(engine, now);
    EXPECT_TRUE(keyboard.AllAre(Record(kSpectrum[2], 255)));
    // A target that stops following keeps its last frame. It is neither cleared nor updated.
    EXPECT_TRUE(mouse.AllAre(Record(kSpectrum[1], 255)));

    // Off darkens every light.
    engine.Begin({SyncEffectClass::Off, 4, 4, 1, 0, {}});
    StepOnce(engine, now);
    EXPECT_TRUE(keyboard.AllAre(0));
}

TEST(SyncLightingEngineTest, ANewStartKeepsWhereTheEffectStands)
{
    CSyncLightingEngine engine([] { return 0u; });
    FakeTarget mouse(3);
    mouse.follows = true;
    engine.AddTarget(mouse);
    std::uint32_t now = 0;
    engine.Begin({SyncEffectClass::SpectrumCycle, 4, 4, 1, 0, {}});
    StepOnce(engine, now);
    StepOnce(engine, now);
    // Begin changes the settings but keeps the spectrum index (2 after two steps), so the next
    // frame is index 3 at the new brightness, 30.
    engine.Begin({SyncEffectClass::SpectrumCycle, 0, 4, 1, 0, {}});
    EXPECT_EQ(engine.Settings().brightness, 0);
    StepOnce(engine, now);
    EXPECT_TRUE(mouse.AllAre(Record(kSpectrum[3], 30)));
}

TEST(SyncLightingEngineTest, TheThreadSleepsWhileNoDeviceFollowsAndWakesForAStart)
{
    // Counts clock reads, so the test can tell whether the engine's thread woke up.
    std::atomic<int> clockReads{0};
    CSyncLightingEngine engine([&] {
        ++clockReads;
        return CSyncLightingEngine::SteadyMilliseconds();
    });
    FakeTarget mouse(2);
    engine.AddTarget(mouse);
    engine.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // With no following target, the thread waits without reading the clock.
    EXPECT_EQ(clockReads, 0) << "the engine woke with nothing to light";

    mouse.follows = true;
    // Begin wakes the waiting thread. The polling loop gives it up to 5 s to write the frame.
    engine.Begin({SyncEffectClass::Static, 4, 4, 1, 0, {1, 2, 3}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!mouse.AllAre(Record({1, 2, 3}, 255)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(mouse.AllAre(Record({1, 2, 3}, 255)));

    // Left alone again, it goes back to waiting for a start.
    mouse.follows = false;
    // The first 100 ms lets the thread notice it has no follower. After that, the clock count must
    // stand still.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int settled = clockReads;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(clockReads, settled);

    const auto before = std::chrono::steady_clock::now();
    // Stop must wake the waiting thread and join it well within 500 ms.
    engine.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace q31::lighting
