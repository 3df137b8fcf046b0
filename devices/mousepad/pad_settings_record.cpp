/*
 * Moves the pad record between three forms: the profile's light settings, the held record the page
 * keeps, and the bytes on the wire. PutPadLight fills the held light bytes. PadWireRecord turns
 * the held record into wire bytes, and PadStateOfRead turns a read back into held form.
 * WritePadSettings chains them: it reads the pad when its own bytes are unknown, merges them in
 * with WithPadOwnBytes, converts the result and writes it.
 */
#include "devices/mousepad/pad_settings_record.h"

#include "devices/config_bracket.h"
#include "devices/effect_steps.h"
#include "devices/light_mode_code.h"
#include "devices/light_speed_byte.h"

#include <algorithm>
#include <limits>

namespace q31::devices {
namespace {

constexpr std::uint16_t kCurrentProfileAddress = 0;
constexpr int kColours = 3;

}  // namespace

void PutPadLight(PadRecord& state, const LightSettings& light)
{
    state[kPadModeByte] = light[kSettingEffect];
    state[kPadBrightnessByte] = light[kSettingBrightness];
    state[kPadSpeedByte] = light[kSettingSpeed];
    state[kPadMultiColourByte] = light[kSettingMultiColour];
    // Red, green and blue follow each other in both layouts, so bytes 6-8 take the three colour
    // settings in order.
    for (int colour = 0; colour < kColours; ++colour)
        state[kPadRedByte + colour] = light[kSettingRed + colour];
}

PadRecord PadWireRecord(const PadRecord& state, const std::vector<std::uint8_t>& modeCodes)
{
    PadRecord wire = state;
    // The held index is looked up in the code list, bounded by the list's size.
    wire[kPadModeByte] = ModeCodeOf(state[kPadModeByte], int(modeCodes.size()), modeCodes);
    wire[kPadSpeedByte] = TurnedSpeed(state[kPadSpeedByte]);
    return wire;
}

PadRecord PadStateOfRead(const PadReadRecord& read, std::uint8_t currentProfile,
                         const std::vector<std::uint8_t>& modeCodes)
{
    PadRecord state{};
    // Only the first 21 of the 28 bytes read are kept.
    std::copy_n(read.begin(), state.size(), state.begin());
    // Byte 0 of the read gives way to the current profile read from address 0.
    state[kPadProfileByte] = currentProfile;
    state[kPadModeByte] = ModeIndexOfCode(read[kPadModeByte], modeCodes);
    state[kPadSpeedByte] = TurnedSpeed(read[kPadSpeedByte]);
    return state;
}

PadRecord WithPadOwnBytes(const PadRecord& into, const PadRecord& from)
{
    PadRecord merged = into;
    merged[kPadProfileByte] = from[kPadProfileByte];
    merged[kPadDirectionByte] = from[kPadDirectionByte];
    // Bytes 9 to 20 are copied as one block.
    std::copy(from.begin() + kPadOwnBytes, from.end(), merged.begin() + kPadOwnBytes);
    return merged;
}

PadRecordFetch ReadPadRecord(CDeviceLink& link)
{
    PadRecordFetch fetch;
    // The profile number decides where the record is read, so a failed first read stops before the
    // second command.
    fetch.result = link.ReadParams(&fetch.currentProfile, 1, kCurrentProfileAddress);
    if (fetch.result != kResultSuccess)
        return fetch;
    // Profile 3 reads at 3 x 25 = 75; as a byte, the profile keeps the address within 255 x 25 =
    // 6375.
    const auto address = std::uint16_t(fetch.currentProfile * kPadReadStride);
    fetch.result = link.ReadParams(fetch.record.data(), fetch.record.size(), address);
    return fetch;
}

int WritePadRecord(CDeviceLink& link, const PadRecord& wire, int page)
{
    // The highest page whose 21 bytes fit under 65535 is (65535 - 21) / 64 = 1023, written at
    // 65472; page 1024 is refused.
    if (page < 0 || page > (std::numeric_limits<std::uint16_t>::max() - int(kPadRecordSize)) / kPadWriteStride)
        return kResultWriteFailed;
    const auto address = std::uint16_t(page * kPadWriteStride);
    return InConfigBracket(link, [&] { return link.WriteParams(wire.data(), wire.size(), address); });
}

PadSettingsWrite WritePadSettings(CDeviceLink& link, const PadRecord& state, bool ownBytesKnown,
                                  const std::vector<std::uint8_t>& modeCodes, int page)
{
    PadSettingsWrite written;
    written.state = state;
    if (!ownBytesKnown) {
        const PadRecordFetch fetch = ReadPadRecord(link);
        // A failed read returns its code with ownBytesRead false and the state unchanged.
        written.result = fetch.result;
        if (fetch.result != kResultSuccess)
            return written;
        // The read is turned into held form first, so the merged bytes are in the held layout.
        written.state = WithPadOwnBytes(state, PadStateOfRead(fetch.record, fetch.currentProfile, modeCodes));
        written.ownBytesRead = true;
    }
    // When the own bytes were already known, the held record is written as it stands, with no
    // read.
    written.result = WritePadRecord(link, PadWireRecord(written.state, modeCodes), page);
    return written;
}

}  // namespace q31::devices
