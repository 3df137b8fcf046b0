// The mouse's DPI limits, index/value conversion, stage records and mode codes.
#include "devices/mouse/mouse_dpi.h"

#include <gtest/gtest.h>

#include <vector>

namespace q31::devices {
namespace {

// The fields act as step, highest index, lowest value and sensor code. Index 0 is 200, and each
// index adds 100 up to index 48; above that each index adds 200, so index 49 is 5200 and index 60
// is 5000 + 12 × 200 = 7400.
constexpr DpiLimits kCoarseSensor{100, 60, 200, kCoarseStepSensor};
// Step 50 from a lowest value of 100, so index 10 is 100 + 10 × 50 = 600 and index 60 is 3100.
constexpr DpiLimits kOtherSensor{50, 100, 100, 0x3389};

TEST(MouseDpiLimits, AreReadFromTheDeviceInfoAndNeedAllOfIt)
{
    // Bytes 9 to 15 hold the limits: a two-byte sensor code low byte first, the step, a two-byte
    // highest index (0x013C = 316) and a two-byte lowest value (0xC8 = 200).
    std::vector<std::uint8_t> info(16, 0);
    info[9] = 0x25;
    info[10] = 0x33;
    info[11] = 100;
    info[12] = 0x3C;
    info[13] = 0x01;
    info[14] = 0xC8;
    info[15] = 0x00;
    EXPECT_EQ(DpiLimitsOf(info), (DpiLimits{100, 316, 200, 0x3325}));
    // With index 15 gone the info is one byte short, and no limits come back.
    info.pop_back();
    EXPECT_EQ(DpiLimitsOf(info), std::nullopt);
}

struct IndexCase {
    DpiLimits limits;
    int index;
    int dpi;
};

TEST(MouseDpiConversion, IndexShowsItsValue)
{
    const IndexCase cases[] = {
        {kCoarseSensor, 0, 200},   {kCoarseSensor, 28, 3000}, {kCoarseSensor, 48, 5000},
        {kCoarseSensor, 49, 5200}, {kCoarseSensor, 60, 7400}, {kOtherSensor, 10, 600},
        {kOtherSensor, 60, 3100},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(DpiOfIndex(c.limits, c.index), c.dpi) << c.index;
}

struct TypedCase {
    DpiLimits limits;
    const char* typed;
    int index;
};

TEST(MouseDpiConversion, TypedValueGivesTheIndex)
{
    // Values under the lowest one, empty text, non-numeric text and negative text all give index
    // 0, and surrounding spaces are trimmed. A value between steps takes the lower index: 624
    // gives (624 − 100) / 50 rounded down, which is 10, and 5100 stays at 48.
    const TypedCase cases[] = {
        {kCoarseSensor, "150", 0},   {kCoarseSensor, "3000", 28}, {kCoarseSensor, "5000", 48},
        {kCoarseSensor, "5100", 48}, {kOtherSensor, "", 0},        {kOtherSensor, "abc", 0},
        {kOtherSensor, "-400", 0},   {kOtherSensor, " 600 ", 10}, {kOtherSensor, "624", 10},
    };
    for (const TypedCase& c : cases)
        EXPECT_EQ(IndexOfText(c.limits, QString::fromLatin1(c.typed)), c.index) << c.typed;
}

TEST(MouseDpiConversion, CoarseStepsInvertExactlyAbove48)
{
    // Every coarse index from 48 up maps to a value that maps back to the same index.
    for (int index = 48; index <= kCoarseSensor.highestIndex; ++index)
        EXPECT_EQ(IndexOfDpi(kCoarseSensor, DpiOfIndex(kCoarseSensor, index)), index) << index;
    EXPECT_EQ(IndexOfText(kCoarseSensor, QStringLiteral("5200")), 49);
    // Between two coarse steps the lower one is taken, as with the fine steps.
    EXPECT_EQ(IndexOfDpi(kCoarseSensor, 5399), 49);
}

TEST(MouseDpiConversion, TypedValueStaysWithinTheHighestIndex)
{
    // Values past the top clamp to the highest index, and an over-long digit string does the same.
    EXPECT_EQ(IndexOfDpi(kCoarseSensor, 100000), kCoarseSensor.highestIndex);
    EXPECT_EQ(IndexOfDpi(kOtherSensor, 100000), kOtherSensor.highestIndex);
    EXPECT_EQ(IndexOfText(kOtherSensor, QStringLiteral("99999999999999")), kOtherSensor.highestIndex);
}

TEST(MouseDpiConversion, ZeroStepGivesIndexZero)
{
    // With step 0, both conversions give 0 for the fine sensor and for the coarse one.
    for (int sensor : {0, kCoarseStepSensor}) {
        const DpiLimits limits{0, 60, 200, sensor};
        EXPECT_EQ(IndexOfDpi(limits, 3000), 0) << sensor;
        EXPECT_EQ(IndexOfText(limits, QStringLiteral("800")), 0) << sensor;
    }
}

TEST(MouseDpiStages, RecordHoldsEnableXYIndicesLittleEndianAndColour)
{
    const DpiStage stage{1, 1, 0x0130, 0x0205, 0x11, 0x22, 0x33};
    // Each 16-bit index is stored low byte first, so 0x0130 becomes 0x30, 0x01.
    const DpiStageRecord expected{1, 1, 0x30, 0x01, 0x05, 0x02, 0x11, 0x22, 0x33};
    EXPECT_EQ(PackDpiStage(stage), expected);
    EXPECT_EQ(UnpackDpiStage(expected), stage);
}

TEST(MouseDpiStages, MissingStagesStayZeroAndExtraOnesAreLeftOut)
{
    const DpiStage stage{1, 0, 7, 7, 1, 2, 3};
    const DpiStageRecords two = PackDpiStages({stage, stage});
    // Two stages fill the first two records, and every byte after them is 0.
    for (std::size_t i = 0; i < two.size(); ++i) {
        const std::size_t offset = i % kDpiStageRecordSize;
        EXPECT_EQ(two[i], i < 2 * kDpiStageRecordSize ? PackDpiStage(stage)[offset] : 0) << i;
    }
    const std::vector<DpiStage> seven(7, stage);
    // Seven stages pack the same as five, so stages past the records' room are dropped.
    EXPECT_EQ(PackDpiStages(seven), PackDpiStages(std::vector<DpiStage>(5, stage)));
}

TEST(MouseDpiStages, EditingAStageGrowsTheListToHoldIt)
{
    std::vector<DpiStage> stages(1);
    // Index 3 on a one-stage list grows it to four stages. An existing index returns its element
    // without growing the list, and index 5 or −1 return null and leave the size alone.
    ASSERT_NE(StageToEdit(stages, 3), nullptr);
    EXPECT_EQ(stages.size(), 4u);
    EXPECT_EQ(StageToEdit(stages, 1), &stages[1]);
    EXPECT_EQ(stages.size(), 4u);
    EXPECT_EQ(StageToEdit(stages, 5), nullptr);
    EXPECT_EQ(StageToEdit(stages, -1), nullptr);
    EXPECT_EQ(stages.size(), 4u);
}

TEST(MouseDpiStages, OnlyTheLastEnabledStageIsLocked)
{
    // A stage index comes back only when exactly one stage is enabled; two enabled stages or none
    // give nothing.
    EXPECT_EQ(LoneEnabledStage({false, false, true, false, false}), 2);
    EXPECT_EQ(LoneEnabledStage({true, false, true, false, false}), std::nullopt);
    EXPECT_EQ(LoneEnabledStage({false, false, false, false, false}), std::nullopt);
}

}  // namespace
}  // namespace q31::devices
