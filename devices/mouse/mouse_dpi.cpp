/*
 * Reads the mouse's DPI limits from its device info, converts between the DPI index the mouse
 * stores and the DPI value the page shows, and packs or unpacks the 9-byte stage records. Below
 * index 48, or on any sensor other than the coarse one, the index-to-DPI scale is a straight line
 * from the lowest DPI. On the coarse sensor, each index above 48 adds 200 DPI. IndexOfDpi rounds
 * down and is the inverse of DpiOfIndex on every index. StageToEdit and LoneEnabledStage serve the
 * page's stage edits.
 */
#include "devices/mouse/mouse_dpi.h"

#include <QtEndian>

#include <algorithm>

namespace q31::devices {

namespace {

// Where the coarse sensor's 200-DPI steps begin.
constexpr int kFineIndexCount = 48;
constexpr int kCoarseStep = 200;

// Byte offsets in the device info; kLimitsEnd is one past the lowest-DPI bytes, so the info needs
// at least 16 bytes.
constexpr std::size_t kSensorByte = 9;
constexpr std::size_t kStepByte = 11;
constexpr std::size_t kHighestIndexByte = 12;
constexpr std::size_t kLowestDpiByte = 14;
constexpr std::size_t kLimitsEnd = 16;

int Le16At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

bool HasCoarseSteps(const DpiLimits& limits)
{
    return limits.sensorId == kCoarseStepSensor;
}

}  // namespace

std::optional<DpiLimits> DpiLimitsOf(std::span<const std::uint8_t> deviceInfo)
{
    if (deviceInfo.size() < kLimitsEnd)
        return std::nullopt;
    return DpiLimits{deviceInfo[kStepByte], Le16At(deviceInfo, kHighestIndexByte), Le16At(deviceInfo, kLowestDpiByte),
                     Le16At(deviceInfo, kSensorByte)};
}

int DpiOfIndex(const DpiLimits& limits, int index)
{
    // With step 50 and lowest 100 on the coarse sensor, index 50 gives 100 + 48*50 + 2*200 = 2900;
    // on other sensors it gives 2600.
    if (HasCoarseSteps(limits) && index > kFineIndexCount)
        return limits.lowestDpi + kFineIndexCount * limits.step + (index - kFineIndexCount) * kCoarseStep;
    return index * limits.step + limits.lowestDpi;
}

int IndexOfDpi(const DpiLimits& limits, long long dpi)
{
    // A step of 0 means the limits were never read; it returns 0 rather than dividing by zero.
    if (limits.step <= 0)
        return 0;
    // A DPI value below the lowest counts as the lowest.
    const long long above = std::max<long long>(dpi, limits.lowestDpi) - limits.lowestDpi;
    const long long fineTop = static_cast<long long>(kFineIndexCount) * limits.step;
    // Division rounds down: 2950 with the limits above gives 48 + 450/200 = 50.
    const long long index = HasCoarseSteps(limits) && above > fineTop
                                ? kFineIndexCount + (above - fineTop) / kCoarseStep
                                : above / limits.step;
    return static_cast<int>(std::clamp<long long>(index, 0, limits.highestIndex));
}

int IndexOfText(const DpiLimits& limits, const QString& text)
{
    // toLongLong yields 0 for text that is not a number, which maps to index 0.
    return IndexOfDpi(limits, text.trimmed().toLongLong());
}

DpiStageRecord PackDpiStage(const DpiStage& stage)
{
    DpiStageRecord record{};
    // The record layout is: 0 enabled, 1 separate X/Y, 2-3 DPI X, 4-5 DPI Y (little-endian), 6-8
    // red, green and blue.
    record[0] = stage.enabled;
    record[1] = stage.separateXY;
    qToLittleEndian<quint16>(stage.dpiX, record.data() + 2);
    qToLittleEndian<quint16>(stage.dpiY, record.data() + 4);
    record[6] = stage.red;
    record[7] = stage.green;
    record[8] = stage.blue;
    return record;
}

DpiStage UnpackDpiStage(std::span<const std::uint8_t, kDpiStageRecordSize> record)
{
    DpiStage stage;
    stage.enabled = record[0];
    stage.separateXY = record[1];
    stage.dpiX = static_cast<std::uint16_t>(Le16At(record, 2));
    stage.dpiY = static_cast<std::uint16_t>(Le16At(record, 4));
    stage.red = record[6];
    stage.green = record[7];
    stage.blue = record[8];
    return stage;
}

DpiStageRecords PackDpiStages(const std::vector<DpiStage>& stages)
{
    DpiStageRecords records{};
    // Stages past the fifth are ignored.
    const std::size_t count = std::min<std::size_t>(stages.size(), kDpiStageCount);
    for (std::size_t i = 0; i < count; ++i)
        std::ranges::copy(PackDpiStage(stages[i]), records.begin() + i * kDpiStageRecordSize);
    return records;
}

DpiStage* StageToEdit(std::vector<DpiStage>& stages, int index)
{
    if (index < 0 || index >= kDpiStageCount)
        return nullptr;
    if (stages.size() <= std::size_t(index))
        stages.resize(std::size_t(index) + 1);
    // The pointer stays valid only until the list is next resized.
    return &stages[std::size_t(index)];
}

std::optional<int> LoneEnabledStage(const std::array<bool, kDpiStageCount>& enabled)
{
    if (std::ranges::count(enabled, true) != 1)
        return std::nullopt;
    return static_cast<int>(std::ranges::find(enabled, true) - enabled.begin());
}

}  // namespace q31::devices
