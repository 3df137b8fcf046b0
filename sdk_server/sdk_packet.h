#pragma once
// The SDK packet: a 16-byte header ("ORGB", device index, packet id, body
// size) and its body. Packets are taken from a client's byte stream one by
// one; a header whose magic is wrong or whose size is beyond the bound ends
// the stream before its body is waited for or kept.
#include "sdk_server/sdk_bytes.h"
#include "sdk_server/sdk_protocol.h"

#include <cstddef>
#include <cstdint>

namespace q31::sdk_server {

struct Packet {
    std::uint32_t device = 0;
    std::uint32_t id = 0;
    Bytes body;
};

Bytes EncodePacket(std::uint32_t device, PacketId id, const Bytes& body = {});

class CPacketReader {
public:
    enum class Status { NeedMore, Complete, Malformed };

    // Bytes as they arrive; at most one packet's worth is kept beyond what Next takes.
    void Feed(const std::uint8_t* data, std::size_t size);
    // The next complete packet into packet; Malformed stays so.
    Status Next(Packet& packet);

private:
    Bytes m_buffer;
    bool m_malformed = false;
};

}  // namespace q31::sdk_server
