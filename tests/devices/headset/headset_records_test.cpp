// The headset's LED output reports, its settings record and its preview effects.
#include "devices/headset/headset_effect_steps.h"
#include "devices/headset/headset_led_reports.h"
#include "devices/mousepad/pad_settings_record.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace q31::devices {
namespace {

// Builds a record list of count entries, each holding the packed colour. Resize comes first so
// that Fill reaches every entry. The tests pass 13, so indexes 0 to 12 exist and LED 12 is stored
// at index 12.
CLightRecords RecordsOf(int count, LightColour colour)
{
    CLightRecords records;
    records.Resize(std::size_t(count));
    records.Fill(PackLightRecord(colour));
    return records;
}

// Runs the records through the device's path: records to a live frame, then the frame's bytes and
// the frame length for that record count into the report builder. The frame is a local that
// outlives the call, and the reports come back by value.
HeadsetLedReports ReportsOf(const CLightRecords& records)
{
    const LiveFrame frame = HeadsetLedFrame(records);
    return BuildHeadsetLedReports(frame.data(), FrameLength(int(records.Size())));
}

TEST(HeadsetLedReportsTest, ChannelsAreScaledByBrightnessAndHeldAt247)
{
    // Full red at full brightness scales to 254 (255 * 255 / 256) and is then held at 247.
    EXPECT_EQ(ReportsOf(RecordsOf(13, {255, 0, 0, 255}))[0][4], 247);
    // 200 at brightness 128 gives 200 * 128 / 256 = 100, below the cap, so it passes unchanged.
    EXPECT_EQ(ReportsOf(RecordsOf(13, {200, 0, 0, 128}))[0][4], 100);
}

TEST(HeadsetLedReportsTest, AllRedFillsTheRedReportsInTheirOrder)
{
    const HeadsetLedReports reports = ReportsOf(RecordsOf(13, {255, 0, 0, 255}));
    // The three header bytes each report must begin with, in report order. The loop below relies
    // on kHeadsetLedReportCount matching these 12 rows.
    const std::uint8_t heads[12][3] = {{0xFF, 0x22, 0xAA}, {0xFF, 0x22, 0xAD}, {0xFF, 0x44, 0xAA}, {0xFF, 0x44, 0xAD},
                                       {0xFF, 0x22, 0xAB}, {0xFF, 0x22, 0xAE}, {0xFF, 0x44, 0xAB}, {0xFF, 0x44, 0xAE},
                                       {0xFF, 0x22, 0xAC}, {0xFF, 0x22, 0xAF}, {0xFF, 0x44, 0xAC}, {0xFF, 0x44, 0xAF}};
    for (int i = 0; i < kHeadsetLedReportCount; ++i) {
        const HeadsetLedReport& report = reports[i];
        ASSERT_TRUE(std::equal(report.begin(), report.begin() + 3, heads[i])) << "report " << i;
        EXPECT_EQ(report[3], 0);
        // Only the first four reports carry the red channel, the only channel lit here. The others
        // hold zeros where the red ones hold 247.
        const bool red = i < 4;
        // Both halves carry 247 in bytes 4-10: the second's byte 10 is LED 6 left from the first.
        for (int byte = 4; byte <= 10; ++byte)
            EXPECT_EQ(report[byte], red ? 247 : 0) << "report " << i << " byte " << byte;
        // Bytes from 11 to the end stay zero in every report.
        EXPECT_TRUE(std::all_of(report.begin() + 11, report.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

TEST(HeadsetLedReportsTest, SecondHalfCarriesLedsSevenToTwelve)
{
    // All thirteen records start dark, so only the two stores below can put anything into the
    // reports.
    CLightRecords records = RecordsOf(13, {});
    // Blue 90 at full brightness scales to 89 (90 * 255 / 256 = 89.6, truncated). 100 at index 12
    // becomes 99 the same way.
    records.Store(6, PackLightRecord({0, 0, 90, 255}));
    records.Store(12, PackLightRecord({0, 0, 100, 255}));
    const HeadsetLedReports reports = ReportsOf(records);
    // The second half puts LED 7 at byte 4, so LED 12 lands at byte 4 + 5 = 9.
    const HeadsetLedReport& secondBlue = reports[9];
    EXPECT_EQ(secondBlue[2], 0xAF);
    EXPECT_EQ(secondBlue[4 + 5], 99);  // LED 12
    EXPECT_EQ(secondBlue[10], 89);     // LED 6, from the first half
}

// A state record goes out through PadWireRecord and comes back through PadStateOfRead with the
// same code list, and the read must give the original state.
TEST(HeadsetSettingsRecordTest, WrittenAndTakenBackAsTheDeviceState)
{
    const std::vector<std::uint8_t> codes = {5, 6, 7, 8};
    // Bytes not set below stay zero, so any nonzero byte in the wire record comes from these
    // settings.
    PadRecord state{};
    state[4] = 1;   // direction as read
    state[15] = 9;  // the firmware's own
    PutPadLight(state, {3, 4, 1, 0, 1, 10, 20, 30});
    const PadRecord record = PadWireRecord(state, codes);
    // The wire record keeps the state's byte 15 (9) in the same place. PadRecord holds 21 bytes,
    // as this list shows.
    const PadRecord expected = {0, 8, 4, 3, 1, 1, 10, 20, 30, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0};
    EXPECT_EQ(record, expected);

    // The read block is larger than the record. The record fills its first bytes and byte 27 lies
    // past them, so setting it must not change what is taken.
    PadReadRecord block{};
    std::copy(record.begin(), record.end(), block.begin());
    block[27] = 0xEE;
    // The second argument of PadStateOfRead comes out as byte 0 of the taken state.
    EXPECT_EQ(PadStateOfRead(block, 2, codes)[0], 2);
    PadRecord taken = PadStateOfRead(block, 0, codes);
    // With 0 as that argument, reading the written record gives the state back exactly, byte 4 and
    // byte 15 included.
    EXPECT_EQ(taken, state);
    block[1] = 0x77;  // a code the list lacks stays as read
    EXPECT_EQ(PadStateOfRead(block, 0, codes)[1], 0x77);
}

// Every wave test shares these bytes. Only the mode, the direction in byte 3 and the multi-colour
// flag in byte 4 vary.
LightSettings WaveSettings(int mode, int direction, bool multiColour)
{
    return {std::uint8_t(mode), 4, 2, std::uint8_t(direction), std::uint8_t(multiColour), 0, 0, 255};
}

TEST(HeadsetEffectsTest, TheRingWaveLightsItsEntryEveryThirdStepAndMovesTheRing)
{
    EffectState effect;
    PadWaveState wave;
    CKeyLights keys;
    RestartWaves(keys);
    CLightRecords records = RecordsOf(13, {});
    const LightSettings settings = WaveSettings(kHeadsetModeRingWave, 1, false);
    // Two steps leave record 0 unlit; the third step, below, lights it.
    for (int step = 0; step < 2; ++step)
        StepRingWave(effect, wave, keys, settings, records);
    EXPECT_EQ(UnpackLightRecord(records.Load(0)).a, 0);
    StepRingWave(effect, wave, keys, settings, records);
    // Lit at 255, then one decay step of 40.
    EXPECT_EQ(UnpackLightRecord(records.Load(0)), (LightColour{0, 0, 255, 255 * 215 / 256}));
    // After three steps the ring has moved one place: byte 1 holds 1 and byte 0 is back to 0.
    EXPECT_EQ(keys.RingByte(1), 1);
    EXPECT_EQ(keys.RingByte(0), 0);
}

TEST(HeadsetEffectsTest, TheColumnWaveLightsPairsAndSkipsLedsTheHeadsetLacks)
{
    EffectState effect;
    PadWaveState wave;
    CKeyLights keys;
    RestartWaves(keys);
    // Every record starts as {1, 1, 1, 1}, so a record no step touched can still be recognised.
    CLightRecords records = RecordsOf(13, {1, 1, 1, 1});
    const LightSettings settings = WaveSettings(kHeadsetModeColumnWave, 0, false);
    for (int step = 0; step < 3; ++step)
        StepColumnWave(effect, wave, keys, settings, records);
    // Column 0 is LEDs 1 and 14; the headset has no LED 14 and LED 0 is in no column.
    EXPECT_EQ(UnpackLightRecord(records.Load(1)).a, 255 * 215 / 256);
    // LED 0 belongs to no column, so its record is exactly as it began.
    EXPECT_EQ(records.Load(0), PackLightRecord({1, 1, 1, 1}));
    // Direction 0 moves the ring's first eight bytes towards the end.
    EXPECT_EQ(keys.RingByte(1), 1);
    EXPECT_EQ(records.Load(12), records.Load(3));
}

TEST(HeadsetEffectsTest, TheFlowSpreadsTheSpectrumOverTheLeds)
{
    EffectState effect;
    PadWaveState wave;
    CKeyLights keys;
    CLightRecords records = RecordsOf(13, {});
    // The first argument picks the effect; the settings' mode byte is 0 here and plays no part.
    // The call returns true for a mode it plays.
    EXPECT_TRUE(StepHeadsetPreview(kHeadsetModeFlow, effect, wave, keys, WaveSettings(0, 1, true), records, 0));
    EXPECT_EQ(effect.phase, 1);
    // After one step the phase is 1, and LED 1 takes spectrum entry 1 + 1 + 16 = 18, taken modulo
    // kSpectrumLength.
    const Rgb second = kSpectrum[(1 + 1 + 16) % kSpectrumLength];
    EXPECT_EQ(UnpackLightRecord(records.Load(1)), (LightColour{second.r, second.g, second.b, 255}));
    // Without the multi-colour flag the wave moves three entries at a time.
    StepHeadsetPreview(kHeadsetModeFlow, effect, wave, keys, WaveSettings(0, 0, false), records, 0);
    EXPECT_EQ(effect.phase, 96 - 3);
    // StepHeadsetPreview does not play mode 9, so it returns false.
    EXPECT_FALSE(StepHeadsetPreview(9, effect, wave, keys, WaveSettings(9, 0, false), records, 0));
}

}  // namespace
}  // namespace q31::devices
