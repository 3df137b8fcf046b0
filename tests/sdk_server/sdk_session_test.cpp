// One client's conversation with the server: version negotiation, what
// reaches the host for each request, what ends the conversation, and what a
// client leaves behind when it goes.
#include "sdk_server/sdk_requests.h"
#include "sdk_server/sdk_session.h"
#include "tests/sdk_server/sdk_test_controllers.h"

#include <gtest/gtest.h>

#include <memory>

namespace q31::sdk_server {
namespace {

using testing::CRecordingHost;
using testing::TestController;

// The fixture's table holds device 7 (six LEDs) at index 0 and device 8 (four LEDs) at index 1,
// and the session's client id is 1. Packets address devices by table index, while host calls name
// the device ids.
class SdkSessionTest : public ::testing::Test {
protected:
    SdkSessionTest()
    {
        m_table.Replace({{7, TestController(6)}, {8, TestController(4)}});
        m_session = std::make_unique<CSdkSession>(m_table, m_host, 1);
    }

    // Sends one packet; the answers it got.
    std::vector<Packet> Send(std::uint32_t device, PacketId id, const Bytes& body = {}, bool accepted = true)
    {
        const Bytes bytes = EncodePacket(device, id, body);
        Bytes answers;
        // Receive's return value is checked against accepted, because false means the session
        // ended the conversation. The whole packet is fed at once, and only complete answer
        // packets are collected.
        EXPECT_EQ(m_session->Receive(bytes.data(), bytes.size(), answers), accepted);
        CPacketReader reader;
        reader.Feed(answers.data(), answers.size());
        std::vector<Packet> packets;
        Packet packet;
        while (reader.Next(packet) == CPacketReader::Status::Complete)
            packets.push_back(packet);
        return packets;
    }
    static Bytes U32(std::uint32_t value)
    {
        CByteWriter writer;
        writer.U32(value);
        return writer.Take();
    }
    static Bytes Leds(const std::vector<SdkColour>& colours)
    {
        CByteWriter writer;
        // The size field counts the colour count and the colours but not itself: 2 + 4n.
        writer.U32(std::uint32_t(2 + 4 * colours.size()));
        writer.U16(std::uint16_t(colours.size()));
        for (SdkColour colour : colours)
            writer.U32(colour);
        return writer.Take();
    }
    static Bytes ModeBody(std::uint32_t index, const SdkMode& mode, std::uint32_t version)
    {
        CByteWriter writer;
        writer.U32(0);
        writer.U32(index);
        WriteMode(writer, mode, version);
        return writer.Take();
    }

    CControllerTable m_table;
    CRecordingHost m_host;
    std::unique_ptr<CSdkSession> m_session;
};

TEST_F(SdkSessionTest, VersionIsTheLowerOfBothAndShapesTheControllerData)
{
    // The client offers 9 and the server answers with its own version, the lower of the two.
    auto answers = Send(0, PacketId::RequestProtocolVersion, U32(9));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(DecodeU32(answers[0].body), kServerProtocolVersion);
    EXPECT_EQ(m_session->Version(), kServerProtocolVersion);

    Send(0, PacketId::RequestProtocolVersion, U32(2));
    EXPECT_EQ(m_session->Version(), 2u);
    // Asked for 4 after agreeing on 2: the block is that of 2.
    answers = Send(1, PacketId::RequestControllerData, U32(4));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].device, 1u);
    EXPECT_EQ(answers[0].body, EncodeControllerData(TestController(4), 2));
    // A client of version 0 sends no version and gets the oldest layout.
    answers = Send(0, PacketId::RequestControllerData);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body, EncodeControllerData(TestController(6), 0));
}

TEST_F(SdkSessionTest, CountAndProfilesAndUnknownDevices)
{
    auto answers = Send(0, PacketId::RequestControllerCount);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(DecodeU32(answers[0].body), 2u);
    answers = Send(0, PacketId::RequestProfileList);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body, EncodeEmptyProfileList());
    // A device gone since the client counted: no answer, no change, still connected.
    EXPECT_TRUE(Send(5, PacketId::RequestControllerData, U32(4)).empty());
    Send(5, PacketId::SetCustomMode);
    Send(5, PacketId::UpdateLeds, Leds({1}));
    EXPECT_TRUE(m_host.Calls().empty());
}

TEST_F(SdkSessionTest, ColoursReachTheDeviceOnlyInDirect)
{
    Send(0, PacketId::SetClientName, {'f', 'x', 0});
    Send(0, PacketId::UpdateLeds, Leds({MakeColour(255, 0, 0)}));
    EXPECT_TRUE(m_host.Calls().empty()) << "the device still runs its own effect";

    // Taking direct mode shows the colours already stored: the red sent before it, then zeros for
    // the other five LEDs.
    Send(0, PacketId::SetCustomMode);
    auto calls = m_host.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "direct");
    EXPECT_EQ(calls[0].device, 7);
    EXPECT_EQ(calls[0].client, "fx");
    EXPECT_EQ(calls[1].colours, (std::vector<SdkColour>{MakeColour(255, 0, 0), 0, 0, 0, 0, 0}));

    CByteWriter single;
    single.U32(5);
    single.U32(MakeColour(0, 0, 9));
    // LED index 5 is the last of the six.
    Send(0, PacketId::UpdateSingleLed, single.Take());
    CByteWriter zone;
    zone.U32(0);
    zone.U32(1);
    zone.U16(1);
    zone.U32(MakeColour(0, 7, 0));
    // Zone 1 is the strip, so its first colour lands on LED 4, after the four matrix keys.
    Send(0, PacketId::UpdateZoneLeds, zone.Take());
    calls = m_host.Calls();
    // Each update after direct mode shows the full colour vector, so the two updates add exactly
    // two calls.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].colours,
              (std::vector<SdkColour>{MakeColour(255, 0, 0), 0, 0, 0, MakeColour(0, 7, 0), MakeColour(0, 0, 9)}))
        << "the strip zone starts after the four keys";
    // The device is now owned by session 1 and its active mode is Direct, index 0.
    EXPECT_EQ(m_table.OwnerOf(7), 1);
    EXPECT_EQ(m_table.At(0)->controller.activeMode, 0);
}

TEST_F(SdkSessionTest, IndexesBeyondTheControllerEndTheConversation)
{
    CByteWriter single;
    // There are six LEDs, 0 to 5, so index 6 is one past the end.
    single.U32(6);
    single.U32(0);
    Send(0, PacketId::UpdateSingleLed, single.Take(), false);

    SetUp();
    // A refused session is finished, so each case below gets a fresh session under a new client
    // id.
    m_session = std::make_unique<CSdkSession>(m_table, m_host, 2);
    CByteWriter zone;
    zone.U32(0);
    // Zone 2 is one past the two zones.
    zone.U32(2);
    zone.U16(0);
    Send(0, PacketId::UpdateZoneLeds, zone.Take(), false);

    m_session = std::make_unique<CSdkSession>(m_table, m_host, 3);
    // Seven colours for a six-LED controller are refused.
    Send(0, PacketId::UpdateLeds, Leds({1, 2, 3, 4, 5, 6, 7}), false);

    m_session = std::make_unique<CSdkSession>(m_table, m_host, 4);
    // Mode index 2 is one past the two modes.
    Send(0, PacketId::UpdateMode, ModeBody(2, TestController().modes[1], 0), false);

    m_session = std::make_unique<CSdkSession>(m_table, m_host, 5);
    // A one-byte body cannot hold the U32 version.
    Send(0, PacketId::RequestProtocolVersion, {1}, false);
    EXPECT_TRUE(m_host.Calls().empty());
}

TEST_F(SdkSessionTest, ModeSettingsAreKeptWithinTheModesRanges)
{
    Send(0, PacketId::RequestProtocolVersion, U32(4));
    SdkMode asked = TestController().modes[1];
    asked.name = "renamed";
    asked.flags = 0xFFFF;
    asked.speed = 3;
    // Name, flags, an out-of-range brightness and a disallowed direction are ignored. The in-range
    // speed and the colours are taken.
    asked.brightness = 99;  // beyond 0-4: stays as it was
    asked.direction = std::uint32_t(Direction::Up);  // the mode turns left and right only
    asked.colours = {MakeColour(1, 2, 3)};
    Send(0, PacketId::UpdateMode, ModeBody(1, asked, 4));
    const auto calls = m_host.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "mode");
    SdkMode expected = TestController().modes[1];
    expected.speed = 3;
    expected.colours = {MakeColour(1, 2, 3)};
    EXPECT_EQ(calls[0].mode, expected);
    // The table's copy of the mode changes along with what the host was asked to run.
    EXPECT_EQ(m_table.At(0)->controller.modes[1], expected);
}

TEST_F(SdkSessionTest, LeavingGivesBackWhatWasNotSaved)
{
    Send(0, PacketId::RequestProtocolVersion, U32(4));
    Send(0, PacketId::SetCustomMode);
    SdkMode saved = TestController().modes[1];
    saved.speed = 4;
    // The save targets device 8 at index 1, while direct mode was taken on device 7.
    Send(1, PacketId::SaveMode, ModeBody(1, saved, 4));
    EXPECT_EQ(m_host.Calls().back().what, "save");
    EXPECT_EQ(m_table.OwnerOf(8), 0) << "a saved mode is the profile's own";

    // Destroying the session gives back only what it owns: one GiveBack, for device 7.
    m_session.reset();
    const auto calls = m_host.Calls();
    EXPECT_EQ(calls.back().what, "give back");
    EXPECT_EQ(calls.back().device, 7);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.what == "give back"; }), 1);
    // The controller shows the profile's mode again; the saved one keeps its new speed.
    EXPECT_EQ(m_table.At(0)->controller.activeMode, 1);
    EXPECT_EQ(m_table.At(1)->controller.modes[1].speed, 4u);
}

TEST_F(SdkSessionTest, DirectAskedThroughUpdateModeIsTakenNotSaved)
{
    // Saving mode 0, which is Direct, takes the device into direct mode instead, with no save
    // call.
    Send(0, PacketId::SaveMode, ModeBody(0, TestController().modes[0], 0));
    EXPECT_EQ(m_host.Names(), (std::vector<std::string>{"direct", "colours"}));
    EXPECT_EQ(m_table.OwnerOf(7), 1);
}

TEST(SdkControllerTable, ADeviceThatStaysKeepsItsColoursAndOwner)
{
    CControllerTable table;
    table.Replace({{7, TestController(6)}});
    table.Change(0, [](ControllerEntry& entry) {
        entry.controller.colours[0] = 5;
        entry.owner = 3;
        entry.controller.activeMode = 0;
    });
    // The host describes the device in Direct still.
    SdkController direct = TestController(6);
    direct.activeMode = 0;
    // Device 7 moves to index 1 and keeps the entry's colours, owner and Direct mode, because the
    // host still reports Direct.
    table.Replace({{9, TestController(4)}, {7, direct}});
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.At(1)->controller.colours[0], 5u);
    EXPECT_EQ(table.At(1)->controller.activeMode, 0);
    EXPECT_EQ(table.OwnerOf(7), 3);
    // Release returns the ids owned by client 3 and puts the profile's mode, index 1, back.
    EXPECT_EQ(table.Release(3), std::vector<int>{7});
    EXPECT_EQ(table.At(1)->controller.activeMode, 1) << "the profile's mode again";

    // A host that gave the device back describes its profile's mode: no owner any more.
    table.Change(1, [](ControllerEntry& entry) {
        entry.owner = 3;
        entry.controller.activeMode = 0;
    });
    // The host now reports mode 1 while the entry shows Direct under an owner, so the owner is
    // cleared and the host's mode is kept.
    table.Replace({{7, TestController(6)}});
    EXPECT_EQ(table.OwnerOf(7), 0);
    EXPECT_EQ(table.At(0)->controller.activeMode, 1);
}

}  // namespace
}  // namespace q31::sdk_server
