/*
 * Packs the mouse's settings record from the light, system, DPI and correction settings, reads it
 * back into light settings, and moves it to and from the mouse. The record is a fixed byte image
 * whose fields sit at the RecordByte offsets, and each profile page has its own record at the page
 * times kMouseSettingsStride. Writes go through MouseLinkGate inside a configuration bracket.
 * Reading first asks for the current profile, then reads that page's record. HoldStagesWithin caps
 * the DPI values of a packed record at the mouse's limits.
 */
#include "devices/mouse/mouse_settings_record.h"

#include "devices/config_bracket.h"
#include "devices/effect_steps.h"
#include "devices/light_mode_code.h"
#include "devices/light_speed_byte.h"
#include "devices/mouse/mouse_link_gate.h"

#include <QtEndian>

#include <algorithm>

namespace q31::devices {
namespace {

// The mode indices from here on are the user's own effects, sent as entry 0.
constexpr int kModeIndexLimit = 10;
constexpr int kTopBrightness = 4;
constexpr int kTopPollingCode = 4;
constexpr std::uint16_t kCurrentProfileAddress = 0;

enum RecordByte {
    kProfileByte = 0,
    kModeByte = 1,
    kBrightnessByte = 2,
    kSpeedByte = 3,
    kDirectionByte = 4,
    kMultiColourByte = 5,
    kRedByte = 6,
    kClearedByte = 9,
    kPollingByte = 11,
    kStageByte = 12,
    kStagesByte = 14,
    kByte59 = 59,
    kWidthByte = 60,
    kHeightByte = 62,
    kCorrectMinimumByte = 64,
    kCorrectThresholdByte = 65,
};

std::uint8_t ClampedByte(int value, int top = 0xFF)
{
    // For example 300 becomes 255, -5 becomes 0, and a brightness of 7 with top 4 becomes 4.
    return std::uint8_t(std::clamp(value, 0, top));
}

std::uint8_t PollingCode(const SystemWords& system)
{
    // The polling code is the high half of the third system word, and values above 4 are sent as
    // 0.
    const int code = HighHalf(system[2]);
    return code <= kTopPollingCode ? std::uint8_t(code) : 0;
}

}  // namespace

std::uint8_t MouseLightModeCode(int modeIndex, const std::vector<std::uint8_t>& modeCodes)
{
    return ModeCodeOf(modeIndex, kModeIndexLimit, modeCodes);
}

MouseSettingsRecord PackMouseSettings(const MouseSettings& settings, const std::vector<std::uint8_t>& modeCodes,
                                      std::uint8_t byte0, std::uint8_t byte59, ScreenSize screen)
{
    const LightSettings& light = settings.light;
    MouseSettingsRecord record{};
    record[kProfileByte] = byte0;
    // The stored mode index becomes the mouse's mode code through modeCodes.
    record[kModeByte] = MouseLightModeCode(light[kSettingEffect], modeCodes);
    record[kBrightnessByte] = light[kSettingBrightness];
    record[kSpeedByte] = TurnedSpeed(light[kSettingSpeed]);
    record[kDirectionByte] = light[kSettingDirection];
    record[kMultiColourByte] = light[kSettingMultiColour];
    // The three colour settings from kSettingRed on go to bytes 6, 7 and 8.
    for (int colour = 0; colour < 3; ++colour)
        record[kRedByte + colour] = light[kSettingRed + colour];
    record[kPollingByte] = PollingCode(settings.system);
    // The stage index is held to 0 through kDpiStageCount - 1, so a negative index is sent as 0.
    record[kStageByte] = ClampedByte(settings.currentStage, kDpiStageCount - 1);
    // The packed stages start at byte 14, each one kDpiStageRecordSize bytes long.
    std::ranges::copy(PackDpiStages(settings.stages), record.begin() + kStagesByte);
    record[kByte59] = byte59;
    // Width and height are stored little-endian and held to 0 through 65535: a width of 1920 puts
    // 0x80 at byte 60 and 0x07 at byte 61.
    qToLittleEndian<quint16>(quint16(std::clamp(screen.width, 0, 0xFFFF)), record.data() + kWidthByte);
    qToLittleEndian<quint16>(quint16(std::clamp(screen.height, 0, 0xFFFF)), record.data() + kHeightByte);
    // Only the first selected correction entry is sent; with none selected, bytes 64 and 65 stay 0
    // from the zeroed record.
    const auto selected = std::ranges::find_if(settings.corrections, &CorrectionEntry::selected);
    if (selected != settings.corrections.end()) {
        record[kCorrectMinimumByte] = ClampedByte(selected->minimum);
        record[kCorrectThresholdByte] = ClampedByte(selected->threshold);
    }
    return record;
}

void HoldStagesWithin(MouseSettingsRecord& record, const DpiLimits& limits)
{
    for (int i = 0; i < kDpiStageCount; ++i) {
        // Each stage is edited in place through a span over its bytes in the record.
        const std::span<std::uint8_t, kDpiStageRecordSize> bytes(record.data() + kStagesByte + i * kDpiStageRecordSize,
                                                                 kDpiStageRecordSize);
        DpiStage stage = UnpackDpiStage(bytes);
        // Both axes are capped at the highest index: with highestIndex 100 a stored 150 becomes
        // 100, and lower values are kept.
        stage.dpiX = std::uint16_t(std::min<int>(stage.dpiX, limits.highestIndex));
        stage.dpiY = std::uint16_t(std::min<int>(stage.dpiY, limits.highestIndex));
        const DpiStageRecord packed = PackDpiStage(stage);
        std::copy(packed.begin(), packed.end(), bytes.begin());
    }
}

MouseSettingsRead TakeMouseSettings(const MouseSettingsRecord& record, std::uint8_t currentProfile,
                                    const LightSettings& light, const std::vector<std::uint8_t>& modeCodes)
{
    MouseSettingsRead read;
    read.record = record;
    // The profile byte is replaced with the profile the mouse reports as current, and byte 9 is
    // cleared.
    read.record[kProfileByte] = currentProfile;
    read.record[kClearedByte] = 0;
    // Light entries the record does not set here, such as direction, keep the values passed in.
    read.light = light;
    read.light[kSettingEffect] = ModeIndexOfCode(record[kModeByte], modeCodes);
    // Brightness is held to 0 through 4, and speed goes through TurnedSpeed as it does when
    // packing.
    read.light[kSettingBrightness] = ClampedByte(record[kBrightnessByte], kTopBrightness);
    read.light[kSettingSpeed] = TurnedSpeed(record[kSpeedByte]);
    read.light[kSettingMultiColour] = record[kMultiColourByte];
    for (int colour = 0; colour < 3; ++colour)
        read.light[kSettingRed + colour] = record[kRedByte + colour];
    // A stored stage index past the last stage is read as the last stage.
    read.currentStage = std::min<int>(record[kStageByte], kDpiStageCount - 1);
    return read;
}

int WriteMouseSettings(CDeviceLink& link, const MouseSettingsRecord& record, int profilePage)
{
    // A page outside the mouse's profiles fails before anything is sent.
    if (profilePage < 0 || profilePage >= kMouseProfiles)
        return kResultWriteFailed;
    MouseLinkGate gate(link);
    // Page 2, for example, is written at address 2 * kMouseSettingsStride, and only
    // kMouseSettingsWriteSize bytes go out.
    const auto address = std::uint16_t(profilePage * kMouseSettingsStride);
    return InConfigBracket(
        link, [&] { return gate([&] { return link.WriteParams(record.data(), kMouseSettingsWriteSize, address); }); },
        gate.Gate());
}

MouseSettingsFetch ReadMouseSettings(CDeviceLink& link)
{
    MouseSettingsFetch fetch;
    MouseLinkGate gate(link);
    // The one-byte current profile is read at address 0, outside any bracket.
    fetch.result = gate([&] { return link.ReadParams(&fetch.currentProfile, 1, kCurrentProfileAddress); });
    if (fetch.result != kResultSuccess)
        return fetch;
    // A current profile beyond the mouse's profiles is reported as no reply, and no record is
    // read.
    if (fetch.currentProfile >= kMouseProfiles) {
        fetch.result = kResultNoReply;
        return fetch;
    }
    // The whole record is read from the current profile's page.
    const auto address = std::uint16_t(fetch.currentProfile * kMouseSettingsStride);
    fetch.result = gate([&] { return link.ReadParams(fetch.record.data(), fetch.record.size(), address); });
    return fetch;
}

}  // namespace q31::devices
