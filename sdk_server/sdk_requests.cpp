/*
 * Decodes client request bodies with CByteReader, whose Ok flag records a read past the end. Each
 * decoder returns nullopt when that happened, or when a colour count claims more than the body
 * holds. Colours lose their fourth byte, and names are filtered byte by byte.
 */
#include "sdk_server/sdk_requests.h"

namespace q31::sdk_server {
namespace {

std::optional<std::vector<SdkColour>> ReadColours(CByteReader& reader)
{
    const std::uint16_t count = reader.U16();
    // Each colour takes four bytes: a count of 3 needs at least 12 bytes left, so the vector is
    // never sized beyond what the body carries.
    if (!reader.Ok() || std::size_t(count) * 4 > reader.Remaining())
        return std::nullopt;
    std::vector<SdkColour> colours(count);
    for (SdkColour& colour : colours)
        colour = reader.U32() & 0xFFFFFF;
    return colours;
}

}  // namespace

std::optional<std::uint32_t> DecodeU32(const Bytes& body)
{
    CByteReader reader(body);
    const std::uint32_t value = reader.U32();
    return reader.Ok() ? std::optional(value) : std::nullopt;
}

std::string DecodeName(const Bytes& body, std::size_t maxLength)
{
    std::string name;
    for (std::uint8_t c : body) {
        // Stops at the first zero or at maxLength kept characters; skipped control bytes do not
        // count toward the limit.
        if (c == 0 || name.size() == maxLength)
            break;
        if (c >= 0x20 && c != 0x7F)
            name.push_back(char(c));
    }
    return name;
}

std::optional<std::vector<SdkColour>> DecodeLedColours(const Bytes& body)
{
    CByteReader reader(body);
    // The block size field is read past and ignored.
    reader.U32();
    return ReadColours(reader);
}

std::optional<ZoneColours> DecodeZoneColours(const Bytes& body)
{
    CByteReader reader(body);
    reader.U32();
    ZoneColours zone;
    zone.zone = reader.U32();
    auto colours = ReadColours(reader);
    if (!colours)
        return std::nullopt;
    zone.colours = std::move(*colours);
    return zone;
}

std::optional<SingleLed> DecodeSingleLed(const Bytes& body)
{
    CByteReader reader(body);
    SingleLed single;
    single.led = reader.U32();
    single.colour = reader.U32() & 0xFFFFFF;
    return reader.Ok() ? std::optional(single) : std::nullopt;
}

std::optional<ModeRequest> DecodeModeRequest(const Bytes& body, std::uint32_t version)
{
    CByteReader reader(body);
    reader.U32();
    ModeRequest request;
    request.index = reader.U32();
    request.mode = ReadMode(reader, version);
    // ReadMode fails the reader on a short block, so this one Ok check covers both the index and
    // the mode.
    return reader.Ok() ? std::optional(std::move(request)) : std::nullopt;
}

Bytes EncodeEmptyProfileList()
{
    CByteWriter writer;
    writer.U32(6);  // the block, its size field included
    // A profile count of zero; its 2 bytes and the 4-byte size field make up the 6 above.
    writer.U16(0);
    return writer.Take();
}

}  // namespace q31::sdk_server
