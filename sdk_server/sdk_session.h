#pragma once
// One client's conversation: packets in, answers out, and what it asks of the
// devices passed to the host. A packet that does not hold together, or names
// a zone, LED or mode the controller does not have, ends the conversation.
#include "sdk_server/sdk_controller_table.h"
#include "sdk_server/sdk_packet.h"

#include <cstdint>
#include <string>

namespace q31::sdk_server {

class CSdkSession {
public:
    // client: a number no other session of the server has.
    CSdkSession(CControllerTable& table, ISdkDeviceHost& host, int client);
    ~CSdkSession();
    CSdkSession(const CSdkSession&) = delete;
    CSdkSession& operator=(const CSdkSession&) = delete;

    // Bytes from the client; answers are appended to answers. False: the
    // client sent something malformed and is to be disconnected.
    bool Receive(const std::uint8_t* data, std::size_t size, Bytes& answers);
    // "unnamed client" until the client names itself.
    std::string Name() const;
    std::uint32_t Version() const { return m_version; }

private:
    bool Handle(const Packet& packet, Bytes& answers);
    bool HandleControllerPacket(const Packet& packet);
    bool SetColours(std::size_t index, std::uint32_t first, const std::vector<SdkColour>& colours);
    void TakeDirect(std::size_t index);
    bool SetMode(std::size_t index, const Bytes& body, bool save);

    CControllerTable& m_table;
    ISdkDeviceHost& m_host;
    int m_client;
    CPacketReader m_reader;
    std::string m_name;
    // Version 0 until the client asks for the protocol version.
    std::uint32_t m_version = 0;
};

// The client's mode settings within what the controller's mode allows; the
// rest stays as the controller has it.
SdkMode MergeMode(const SdkMode& ours, const SdkMode& asked);

}  // namespace q31::sdk_server
