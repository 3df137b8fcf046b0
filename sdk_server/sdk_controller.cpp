/*
 * Encodes controllers into the SDK protocol's controller-data block and decodes the modes that
 * clients send back. Fields added by later protocol versions are written and read only when the
 * client's version has them, so WriteMode and ReadMode must keep the same field order.
 * EncodeControllerData writes a placeholder size, the header strings, the modes, the zones, the
 * LED names and the colours, then patches the size in. ZoneStart gives the first LED index of a
 * zone.
 */
#include "sdk_server/sdk_controller.h"

#include <algorithm>

namespace q31::sdk_server {
namespace {

// Protocol 1 added the vendor, 3 the brightness of modes, 4 the segments of zones.
constexpr std::uint32_t kVendorVersion = 1;
constexpr std::uint32_t kBrightnessVersion = 3;
constexpr std::uint32_t kSegmentsVersion = 4;

void WriteColours(CByteWriter& writer, const std::vector<SdkColour>& colours)
{
    // The count has to fit its 16-bit field, so any colours past 0xFFFF are dropped.
    const std::size_t count = std::min<std::size_t>(colours.size(), 0xFFFF);
    writer.U16(std::uint16_t(count));
    for (std::size_t i = 0; i < count; ++i)
        writer.U32(colours[i]);
}

void WriteZone(CByteWriter& writer, const SdkZone& zone, std::uint32_t version)
{
    writer.String(zone.name);
    writer.I32(std::int32_t(zone.type));
    // Our zones have the size of the device's lights: never resized.
    writer.U32(zone.ledCount);
    writer.U32(zone.ledCount);
    writer.U32(zone.ledCount);
    if (zone.matrix) {
        const SdkMatrix& matrix = *zone.matrix;
        // The matrix block size counts 8 bytes for height and width plus 4 per cell. For example,
        // a 2 by 3 matrix gives 8 + 24 = 32.
        writer.U16(std::uint16_t(8 + 4 * matrix.cells.size()));
        writer.U32(matrix.height);
        writer.U32(matrix.width);
        for (std::uint32_t cell : matrix.cells)
            writer.U32(cell);
    } else {
        writer.U16(0);
    }
    // Each zone is written with zero segments.
    if (version >= kSegmentsVersion)
        writer.U16(0);
}

}  // namespace

// Sums the LED counts of the zones before this one. With zones of 7, 7 and 1 LEDs, zone 2 starts
// at 14; an index past the last zone gives the total.
std::uint32_t ZoneStart(const SdkController& controller, std::size_t zone)
{
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < zone && i < controller.zones.size(); ++i)
        start += controller.zones[i].ledCount;
    return start;
}

void WriteMode(CByteWriter& writer, const SdkMode& mode, std::uint32_t version)
{
    writer.String(mode.name);
    writer.I32(mode.value);
    writer.U32(mode.flags);
    writer.U32(mode.speedMin);
    writer.U32(mode.speedMax);
    if (version >= kBrightnessVersion) {
        writer.U32(mode.brightnessMin);
        writer.U32(mode.brightnessMax);
    }
    writer.U32(mode.coloursMin);
    writer.U32(mode.coloursMax);
    writer.U32(mode.speed);
    if (version >= kBrightnessVersion)
        writer.U32(mode.brightness);
    writer.U32(mode.direction);
    writer.U32(std::uint32_t(mode.colourMode));
    WriteColours(writer, mode.colours);
}

SdkMode ReadMode(CByteReader& reader, std::uint32_t version)
{
    SdkMode mode;
    mode.name = reader.String();
    mode.value = reader.I32();
    mode.flags = reader.U32();
    mode.speedMin = reader.U32();
    mode.speedMax = reader.U32();
    if (version >= kBrightnessVersion) {
        mode.brightnessMin = reader.U32();
        mode.brightnessMax = reader.U32();
    }
    mode.coloursMin = reader.U32();
    mode.coloursMax = reader.U32();
    mode.speed = reader.U32();
    if (version >= kBrightnessVersion)
        mode.brightness = reader.U32();
    mode.direction = reader.U32();
    mode.colourMode = ColourMode(reader.U32());
    const std::uint16_t count = reader.U16();
    // Checked against what is there before anything is allocated.
    if (std::size_t(count) * 4 > reader.Remaining()) {
        // The skip runs past the end and fails the reader, so the caller's Ok() rejects the
        // packet; the mode comes back without colours.
        reader.Skip(std::size_t(count) * 4);
        return mode;
    }
    mode.colours.resize(count);
    for (SdkColour& colour : mode.colours)
        colour = reader.U32();
    return mode;
}

Bytes EncodeControllerData(const SdkController& controller, std::uint32_t version)
{
    CByteWriter writer;
    // Patched at the end with the size of the whole block, these four bytes included.
    writer.U32(0);  // the block's size, known at the end
    writer.I32(std::int32_t(controller.type));
    writer.String(controller.name);
    if (version >= kVendorVersion)
        writer.String(controller.vendor);
    writer.String(controller.description);
    writer.String(controller.version);
    writer.String(controller.serial);
    writer.String(controller.location);
    writer.U16(std::uint16_t(controller.modes.size()));
    writer.I32(controller.activeMode);
    for (const SdkMode& mode : controller.modes)
        WriteMode(writer, mode, version);
    writer.U16(std::uint16_t(controller.zones.size()));
    for (const SdkZone& zone : controller.zones)
        WriteZone(writer, zone, version);
    writer.U16(std::uint16_t(controller.ledNames.size()));
    for (std::size_t i = 0; i < controller.ledNames.size(); ++i) {
        writer.String(controller.ledNames[i]);
        // Each LED name is followed by its own index.
        writer.U32(std::uint32_t(i));
    }
    WriteColours(writer, controller.colours);
    writer.PatchU32(0, std::uint32_t(writer.Size()));
    return writer.Take();
}

}  // namespace q31::sdk_server
