/*
 * Converts between the keyboard's settings record and the program's light settings and flags.
 * PackKeyboardSettings lays the light settings, mode code and flags out at fixed record bytes.
 * ReadKeyboardSettings does the reverse for a record read back: it turns the mode code into a mode
 * index and passes the speed back through TurnedSpeed. Record bytes that RecordByte does not name
 * stay 0 when packing.
 */
#include "devices/keyboard/keyboard_settings_record.h"

#include "devices/effect_steps.h"
#include "devices/light_mode_code.h"
#include "devices/light_speed_byte.h"

namespace q31::devices {
namespace {

// Byte offsets in the record. Red, green and blue take bytes 6, 7 and 8, which is why the next
// named byte is 9.
enum RecordByte {
    kProfileByte = 0,
    kModeByte = 1,
    kBrightnessByte = 2,
    kSpeedByte = 3,
    kDirectionByte = 4,
    kMultiColourByte = 5,
    kRedByte = 6,
    kZzccByte = 9,
    kClearedByte = 16,
    kWFlagByte = 19,
    kKey6FlagByte = 20,
    kWinFlagByte = 21,
    kPollingRateByte = 22,
    kCustomGroupByte = 25,
};

}  // namespace

KeyboardFlags KeyboardFlagsOf(const SystemWords& words)
{
    // The low and high halves of system words 2 and 1, in the order of KeyboardFlags' members.
    return {std::uint16_t(LowHalf(words[2])), std::uint16_t(LowHalf(words[1])), std::uint16_t(HighHalf(words[2])),
            std::uint16_t(HighHalf(words[1]))};
}

std::uint8_t LightModeCode(int modeIndex, const std::vector<std::uint8_t>& modeCodes)
{
    // The mode index is looked up in the keyboard's mode code list, bounded by
    // kKeyboardModeIndexLimit.
    return ModeCodeOf(modeIndex, kKeyboardModeIndexLimit, modeCodes);
}

KeyboardSettingsRecord PackKeyboardSettings(std::uint8_t value, const LightSettings& light, const KeyboardFlags& flags,
                                            const std::vector<std::uint8_t>& modeCodes)
{
    // Value-initialised, so every byte the layout above does not name is 0.
    KeyboardSettingsRecord record{};
    record[kProfileByte] = value;
    record[kModeByte] = LightModeCode(light[kSettingEffect], modeCodes);
    record[kBrightnessByte] = light[kSettingBrightness];
    // The stored speed goes through TurnedSpeed, the same call ReadKeyboardSettings applies on the
    // way back.
    record[kSpeedByte] = TurnedSpeed(light[kSettingSpeed]);
    record[kDirectionByte] = light[kSettingDirection];
    record[kMultiColourByte] = light[kSettingMultiColour];
    for (int colour = 0; colour < 3; ++colour)
        record[kRedByte + colour] = light[kSettingRed + colour];
    record[kZzccByte] = light[kKeyboardZzccLedMode];
    record[kWFlagByte] = std::uint8_t(flags.wFlag);
    record[kKey6FlagByte] = std::uint8_t(flags.key6Flag);
    record[kWinFlagByte] = std::uint8_t(flags.winFlag);
    record[kPollingRateByte] = std::uint8_t(flags.pollingRate);
    record[kCustomGroupByte] = light[kKeyboardCustomGroup];
    return record;
}

KeyboardSettingsRead ReadKeyboardSettings(const KeyboardSettingsRecord& record, std::uint8_t currentProfile,
                                          const LightSettings& light, const std::vector<std::uint8_t>& modeCodes)
{
    KeyboardSettingsRead read;
    read.record = record;
    // The record read back keeps all its bytes except two: the profile byte, set to the current
    // profile, and byte 16, which is cleared.
    read.record[kProfileByte] = currentProfile;
    read.record[kClearedByte] = 0;
    // Light settings the record does not carry, the custom group included, keep their values from
    // light.
    read.light = light;
    // The mode code is turned back into an index with the same code list the pack uses.
    read.light[kSettingEffect] = ModeIndexOfCode(record[kModeByte], modeCodes);
    read.light[kSettingBrightness] = record[kBrightnessByte];
    read.light[kSettingSpeed] = TurnedSpeed(record[kSpeedByte]);
    read.light[kSettingDirection] = record[kDirectionByte];
    read.light[kSettingMultiColour] = record[kMultiColourByte];
    for (int colour = 0; colour < 3; ++colour)
        read.light[kSettingRed + colour] = record[kRedByte + colour];
    read.light[kKeyboardZzccLedMode] = record[kZzccByte];
    // The three flags come back from their bytes. The polling rate and custom group bytes stay
    // only in read.record.
    read.wFlag = record[kWFlagByte];
    read.key6Flag = record[kKey6FlagByte];
    read.winFlag = record[kWinFlagByte];
    return read;
}

}  // namespace q31::devices
