// The packet codec against the protocol's documented layouts: the header, the
// controller description of every version up to ours, and the bodies clients send.
#include "sdk_server/sdk_packet.h"
#include "sdk_server/sdk_requests.h"
#include "tests/sdk_server/sdk_test_controllers.h"

#include <gtest/gtest.h>

namespace q31::sdk_server {
namespace {

using testing::TestController;

// Reads a controller description field by field as the protocol lays it out
// for a version; fails the test when the block's size field or length disagree.
SdkController ReadDescription(const Bytes& block, std::uint32_t version)
{
    CByteReader reader(block);
    // The first field is the block's size, and it counts its own four bytes, so it equals the
    // length of the whole block.
    EXPECT_EQ(reader.U32(), block.size());
    SdkController c;
    c.type = DeviceType(reader.I32());
    c.name = reader.String();
    // The vendor string exists only from version 1; an older block goes straight from the name to
    // the description.
    if (version >= 1)
        c.vendor = reader.String();
    c.description = reader.String();
    c.version = reader.String();
    c.serial = reader.String();
    c.location = reader.String();
    // The mode count comes before the active mode index, and both come before the modes
    // themselves; reading them in any other order misaligns everything after.
    const std::uint16_t modes = reader.U16();
    c.activeMode = reader.I32();
    for (int i = 0; i < modes; ++i)
        c.modes.push_back(ReadMode(reader, version));
    const std::uint16_t zones = reader.U16();
    for (int i = 0; i < zones; ++i) {
        SdkZone zone;
        zone.name = reader.String();
        zone.type = ZoneType(reader.I32());
        // A zone's minimum and maximum LED counts are written equal to its actual count, so any
        // difference fails the test.
        const std::uint32_t min = reader.U32();
        const std::uint32_t max = reader.U32();
        zone.ledCount = reader.U32();
        EXPECT_EQ(min, zone.ledCount);
        EXPECT_EQ(max, zone.ledCount);
        const std::uint16_t matrixLength = reader.U16();
        // A matrix length of zero means the zone has no matrix. Otherwise the length counts the
        // two U32 dimensions plus four bytes per cell: the six-LED keys zone is 2 by 2, so 8 + 4 *
        // 4 = 24.
        if (matrixLength) {
            SdkMatrix matrix;
            matrix.height = reader.U32();
            matrix.width = reader.U32();
            EXPECT_EQ(matrixLength, 8 + 4 * matrix.height * matrix.width);
            for (std::uint32_t cell = 0; cell < matrix.height * matrix.width; ++cell)
                matrix.cells.push_back(reader.U32());
            zone.matrix = matrix;
        }
        // From version 4 each zone carries a segment count, which is zero here; before 4 the field
        // is absent.
        if (version >= 4) {
            EXPECT_EQ(reader.U16(), 0) << "no segments";
        }
        c.zones.push_back(zone);
    }
    const std::uint16_t leds = reader.U16();
    for (std::uint32_t i = 0; i < leds; ++i) {
        // Each LED name is followed by a U32 value, which here equals the LED's index.
        c.ledNames.push_back(reader.String());
        EXPECT_EQ(reader.U32(), i) << "LED value";
    }
    const std::uint16_t colours = reader.U16();
    for (int i = 0; i < colours; ++i)
        c.colours.push_back(reader.U32());
    // Ok catches any read past the end, and the zero remainder catches trailing bytes. Together
    // they check that the version's layout accounts for every byte.
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(reader.Remaining(), 0u);
    return c;
}

TEST(SdkPacket, HeaderIsMagicDeviceIdAndSizeLittleEndian)
{
    // The 16-byte header is the four magic letters, then the device id, the packet id and the body
    // size, each a little-endian U32. The id 0x01020304 appears as 4, 3, 2, 1, and the size is 2.
    const Bytes packet = EncodePacket(0x01020304, PacketId::UpdateLeds, {9, 8});
    const Bytes expected = {'O', 'R', 'G', 'B', 4, 3, 2, 1, 0x1A, 0x04, 0, 0, 2, 0, 0, 0, 9, 8};
    EXPECT_EQ(packet, expected);
}

TEST(SdkPacket, ReaderTakesPacketsHoweverTheBytesArrive)
{
    // This first packet is 18 bytes: a 16-byte header and a 2-byte body. Feeding 17 single bytes
    // therefore stays one short of it.
    Bytes stream = EncodePacket(1, PacketId::SetClientName, {'a', 0});
    const Bytes second = EncodePacket(2, PacketId::RequestControllerCount);
    stream.insert(stream.end(), second.begin(), second.end());
    CPacketReader reader;
    Packet packet;
    // One byte at a time: nothing until the first packet is whole.
    for (std::size_t i = 0; i < 17; ++i) {
        reader.Feed(&stream[i], 1);
        EXPECT_EQ(reader.Next(packet), CPacketReader::Status::NeedMore) << i;
    }
    // The rest of the stream completes the first packet and carries the whole second one, so two
    // Next calls return them in order.
    reader.Feed(stream.data() + 17, stream.size() - 17);
    ASSERT_EQ(reader.Next(packet), CPacketReader::Status::Complete);
    EXPECT_EQ(packet.device, 1u);
    EXPECT_EQ(packet.body, (Bytes{'a', 0}));
    ASSERT_EQ(reader.Next(packet), CPacketReader::Status::Complete);
    EXPECT_EQ(packet.id, std::uint32_t(PacketId::RequestControllerCount));
    EXPECT_TRUE(packet.body.empty());
    // Once both packets are taken, the reader is empty and asks for more.
    EXPECT_EQ(reader.Next(packet), CPacketReader::Status::NeedMore);
}

TEST(SdkPacket, WrongMagicOrOversizedBodyIsMalformedBeforeTheBodyArrives)
{
    Bytes bad = EncodePacket(0, PacketId::RequestControllerCount);
    bad[0] = 'X';
    CPacketReader wrongMagic;
    Packet packet;
    wrongMagic.Feed(bad.data(), bad.size());
    EXPECT_EQ(wrongMagic.Next(packet), CPacketReader::Status::Malformed);

    Bytes header = EncodePacket(0, PacketId::UpdateLeds);
    // Bytes 12 to 15 are the size field. 0x7FFFFFFF is refused from the header alone, without
    // waiting for a body that large.
    header[12] = 0xFF;
    header[13] = 0xFF;
    header[14] = 0xFF;
    header[15] = 0x7F;
    CPacketReader oversized;
    oversized.Feed(header.data(), header.size());
    EXPECT_EQ(oversized.Next(packet), CPacketReader::Status::Malformed);
    // It stays so: nothing more is taken from that client.
    const Bytes fine = EncodePacket(0, PacketId::RequestControllerCount);
    // Malformed sticks: even a well-formed packet fed later is not read.
    oversized.Feed(fine.data(), fine.size());
    EXPECT_EQ(oversized.Next(packet), CPacketReader::Status::Malformed);
}

TEST(SdkControllerData, EveryVersionHasItsOwnFieldsAndNoOthers)
{
    const SdkController controller = TestController(6);
    std::size_t previousSize = 0;
    for (std::uint32_t version = 0; version <= kServerProtocolVersion; ++version) {
        SCOPED_TRACE(version);
        const Bytes block = EncodeControllerData(controller, version);
        const SdkController read = ReadDescription(block, version);
        // The expected controller drops what the version cannot carry: the vendor before 1, and
        // the brightness triple before 3.
        SdkController expected = controller;
        if (version < 1)
            expected.vendor.clear();
        if (version < 3) {
            for (SdkMode& mode : expected.modes)
                mode.brightness = mode.brightnessMin = mode.brightnessMax = 0;
        }
        EXPECT_EQ(read, expected);
        // Version 2 added profile packets only; the others add fields.
        if (version == 2)
            EXPECT_EQ(block.size(), previousSize);
        else
            EXPECT_GT(block.size(), previousSize);
        // Each version's block is compared with the one before. It grows at every step except
        // version 2, where it stays the same size.
        previousSize = block.size();
    }
}

TEST(SdkControllerData, StringsCarryTheirZeroAndTheMatrixItsCells)
{
    // Version 0 keeps the layout minimal: size, type, name, with no vendor.
    const Bytes block = EncodeControllerData(TestController(6), 0);
    // Size, type 5, then the name's length with its zero: "Test keyboard" is 13 letters.
    CByteReader reader(block);
    reader.U32();
    EXPECT_EQ(reader.I32(), 5);
    EXPECT_EQ(reader.U16(), 14);
    // Offset 4 + 4 + 2 + 13 = 23 skips the size, the type, the length and the 13 letters, which
    // lands on the name's terminating zero.
    EXPECT_EQ(block[4 + 4 + 2 + 13], 0);
    const SdkController read = ReadDescription(block, 0);
    // With six LEDs the keys zone holds four LEDs in a 2 by 2 matrix, so its cells are 0 to 3. The
    // strip zone has no matrix.
    ASSERT_TRUE(read.zones[0].matrix);
    EXPECT_EQ(read.zones[0].matrix->cells, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(read.zones[1].matrix);
}

TEST(SdkRequests, LedColoursWhicheverWayTheSizeFieldIsCounted)
{
    // The size field is given as the whole body (4 + 2 + 4 = 10), as the body after itself (6),
    // and as zero. Each is accepted, so the decoder does not depend on it.
    for (std::uint32_t sizeField : {10u, 6u, 0u}) {
        CByteWriter body;
        body.U32(sizeField);
        body.U16(1);
        // The top byte is set to 0xAB and must not appear in the decoded colour.
        body.U32(MakeColour(1, 2, 3) | 0xAB000000);
        const auto colours = DecodeLedColours(body.Take());
        ASSERT_TRUE(colours) << sizeField;
        EXPECT_EQ(*colours, std::vector<SdkColour>{MakeColour(1, 2, 3)}) << "the fourth byte is padding";
    }
}

TEST(SdkRequests, CountsBeyondTheBodyAreRefused)
{
    CByteWriter leds;
    leds.U32(0);
    // The count says 0xFFFF colours but only one follows, so the body is refused rather than read
    // short.
    leds.U16(0xFFFF);
    leds.U32(0);
    EXPECT_FALSE(DecodeLedColours(leds.Take()));

    CByteWriter zone;
    // The fields are size, zone index 1, and a count of 2 followed by only one colour.
    zone.U32(0);
    zone.U32(1);
    zone.U16(2);
    zone.U32(0);
    EXPECT_FALSE(DecodeZoneColours(zone.Take()));

    // A single-LED body needs eight bytes, an index and a colour, and here there are six.
    // DecodeU32 likewise refuses three bytes.
    EXPECT_FALSE(DecodeSingleLed({1, 0, 0, 0, 1, 2}));
    EXPECT_FALSE(DecodeU32({1, 2, 3}));
}

TEST(SdkRequests, ModeRequestInTheLayoutOfEachVersion)
{
    const SdkMode mode = TestController().modes[1];
    for (std::uint32_t version = 0; version <= kServerProtocolVersion; ++version) {
        SCOPED_TRACE(version);
        CByteWriter body;
        // A mode request body is a size field (zero here), the mode index, and then the mode in
        // the version's layout.
        body.U32(0);
        body.U32(1);
        WriteMode(body, mode, version);
        const auto request = DecodeModeRequest(body.Take(), version);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->index, 1u);
        SdkMode expected = mode;
        // Before version 3 the brightness fields are not carried, so they decode as zero.
        if (version < 3)
            expected.brightness = expected.brightnessMin = expected.brightnessMax = 0;
        EXPECT_EQ(request->mode, expected);
    }
    // Cut anywhere, it is refused.
    CByteWriter body;
    body.U32(0);
    body.U32(1);
    WriteMode(body, mode, 4);
    Bytes cut = body.Take();
    // Every third length strictly shorter than the full body is tried, starting from zero; each
    // truncated body must decode to nothing.
    for (std::size_t length = 0; length + 1 < cut.size(); length += 3)
        EXPECT_FALSE(DecodeModeRequest(Bytes(cut.begin(), cut.begin() + std::ptrdiff_t(length)), 4)) << length;
}

TEST(SdkRequests, ClientNameStopsAtItsZeroAndDropsControlCharacters)
{
    // The newline is dropped and everything after the zero is ignored. A name with no zero is cut
    // at the 64-byte limit.
    EXPECT_EQ(DecodeName({'a', '\n', 'b', 0, 'c'}, 64), "ab");
    EXPECT_EQ(DecodeName(Bytes(100, 'x'), 64).size(), 64u);
    // The empty profile list is a U32 size of 6, counting all six bytes, followed by two zero
    // bytes.
    EXPECT_EQ(EncodeEmptyProfileList(), (Bytes{6, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace q31::sdk_server
