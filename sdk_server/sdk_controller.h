#pragma once
// A controller as SDK clients see it: its modes, zones, LEDs and colours,
// and its description block in the layout of each protocol version.
#include "sdk_server/sdk_bytes.h"
#include "sdk_server/sdk_protocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace q31::sdk_server {

// On the wire a colour is red, green, blue and a zero byte: 0x00BBGGRR.
using SdkColour = std::uint32_t;
constexpr SdkColour MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return SdkColour(red) | SdkColour(green) << 8 | SdkColour(blue) << 16;
}
constexpr std::uint8_t RedOf(SdkColour c) { return std::uint8_t(c); }
constexpr std::uint8_t GreenOf(SdkColour c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t BlueOf(SdkColour c) { return std::uint8_t(c >> 16); }

struct SdkMode {
    std::string name;
    std::int32_t value = 0;
    std::uint32_t flags = 0;
    std::uint32_t speedMin = 0;
    std::uint32_t speedMax = 0;
    std::uint32_t brightnessMin = 0;
    std::uint32_t brightnessMax = 0;
    std::uint32_t coloursMin = 0;
    std::uint32_t coloursMax = 0;
    std::uint32_t speed = 0;
    std::uint32_t brightness = 0;
    std::uint32_t direction = 0;
    ColourMode colourMode = ColourMode::None;
    std::vector<SdkColour> colours;

    bool operator==(const SdkMode&) const = default;
};

struct SdkMatrix {
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    // Row by row: the LED index within the zone, or kNoLed.
    std::vector<std::uint32_t> cells;

    bool operator==(const SdkMatrix&) const = default;
};

struct SdkZone {
    std::string name;
    ZoneType type = ZoneType::Linear;
    std::uint32_t ledCount = 0;
    std::optional<SdkMatrix> matrix;

    bool operator==(const SdkZone&) const = default;
};

struct SdkController {
    DeviceType type = DeviceType::Keyboard;
    std::string name;
    std::string vendor;
    std::string description;
    std::string version;
    std::string serial;
    std::string location;
    std::vector<SdkMode> modes;
    std::int32_t activeMode = 0;
    // Their LEDs follow each other in zone order.
    std::vector<SdkZone> zones;
    std::vector<std::string> ledNames;
    std::vector<SdkColour> colours;

    bool operator==(const SdkController&) const = default;
};

// The index of the first LED of a zone.
std::uint32_t ZoneStart(const SdkController& controller, std::size_t zone);

// One mode as the controller description and UpdateMode carry it.
void WriteMode(CByteWriter& writer, const SdkMode& mode, std::uint32_t version);
// Fails the reader on a short block; colours only as far as the block holds them.
SdkMode ReadMode(CByteReader& reader, std::uint32_t version);

// The answer to RequestControllerData: the block's size, then the description.
Bytes EncodeControllerData(const SdkController& controller, std::uint32_t version);

}  // namespace q31::sdk_server
