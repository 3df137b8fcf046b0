/*
 * Builds outgoing packets as a header plus body, and splits a client's incoming byte stream back
 * into packets. Feed appends bytes to one buffer, and Next takes whole packets from the buffer's
 * front. Once a header fails its checks, the reader stays malformed and drops every byte fed to it
 * after that.
 */
#include "sdk_server/sdk_packet.h"

#include <algorithm>

namespace q31::sdk_server {

Bytes EncodePacket(std::uint32_t device, PacketId id, const Bytes& body)
{
    CByteWriter writer;
    for (char c : kMagic)
        writer.Append({std::uint8_t(c)});
    writer.U32(device);
    writer.U32(std::uint32_t(id));
    writer.U32(std::uint32_t(body.size()));
    writer.Append(body);
    return writer.Take();
}

void CPacketReader::Feed(const std::uint8_t* data, std::size_t size)
{
    if (!m_malformed)
        m_buffer.insert(m_buffer.end(), data, data + size);
}

CPacketReader::Status CPacketReader::Next(Packet& packet)
{
    if (m_malformed)
        return Status::Malformed;
    if (m_buffer.size() < kHeaderSize)
        return Status::NeedMore;
    CByteReader header(m_buffer.data(), kHeaderSize);
    header.Skip(sizeof(kMagic));
    const std::uint32_t device = header.U32();
    const std::uint32_t id = header.U32();
    const std::uint32_t size = header.U32();
    // The size is checked before any wait for the body, so a body claimed beyond kMaxBodySize is
    // refused without being buffered.
    if (!std::equal(std::begin(kMagic), std::end(kMagic), m_buffer.begin()) || size > kMaxBodySize) {
        m_malformed = true;
        m_buffer.clear();
        return Status::Malformed;
    }
    // The header alone is not enough: with 16 bytes buffered and a size of 20, 20 more bytes are
    // needed.
    if (m_buffer.size() - kHeaderSize < size)
        return Status::NeedMore;
    const auto bodyBegin = m_buffer.begin() + std::ptrdiff_t(kHeaderSize);
    packet.device = device;
    packet.id = id;
    packet.body.assign(bodyBegin, bodyBegin + std::ptrdiff_t(size));
    // Bytes after this packet stay at the buffer's front for the next call.
    m_buffer.erase(m_buffer.begin(), bodyBegin + std::ptrdiff_t(size));
    return Status::Complete;
}

}  // namespace q31::sdk_server
