#pragma once
// The bodies of the packets clients send, checked against their own lengths.
// Each decoder gives nothing for a body that does not hold what it claims; the
// indexes in them are checked against a controller by the session.
#include "sdk_server/sdk_controller.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace q31::sdk_server {

// A body of one 32-bit value (a protocol version).
std::optional<std::uint32_t> DecodeU32(const Bytes& body);
// A name up to its first zero, without control characters, at most maxLength bytes.
std::string DecodeName(const Bytes& body, std::size_t maxLength);

// UpdateLEDs: block size, count, colours. The size field is not relied on: clients
// disagree whether it counts itself; the body's own length bounds the colours.
std::optional<std::vector<SdkColour>> DecodeLedColours(const Bytes& body);

struct ZoneColours {
    std::uint32_t zone = 0;
    std::vector<SdkColour> colours;
};
std::optional<ZoneColours> DecodeZoneColours(const Bytes& body);

struct SingleLed {
    std::uint32_t led = 0;
    SdkColour colour = 0;
};
std::optional<SingleLed> DecodeSingleLed(const Bytes& body);

struct ModeRequest {
    std::uint32_t index = 0;
    SdkMode mode;
};
// UpdateMode and SaveMode: block size, mode index, the mode in the layout of the version.
std::optional<ModeRequest> DecodeModeRequest(const Bytes& body, std::uint32_t version);

// The answer to the profile list: none.
Bytes EncodeEmptyProfileList();

}  // namespace q31::sdk_server
