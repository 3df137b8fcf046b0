/*
 * Implements the SDK protocol's little-endian writer, which appends to a vector, and its bounded
 * reader. Every read goes through Take, which checks the count against what is left and latches
 * failure.
 */
#include "sdk_server/sdk_bytes.h"

#include <algorithm>
#include <cstring>

namespace q31::sdk_server {

void CByteWriter::U16(std::uint16_t value)
{
    m_bytes.push_back(std::uint8_t(value));
    m_bytes.push_back(std::uint8_t(value >> 8));
}

void CByteWriter::U32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(std::uint8_t(value >> shift));
}

void CByteWriter::String(const std::string& text)
{
    // The cap keeps length + 1 within 16 bits. For example "abc" is written as 04 00 'a' 'b' 'c'
    // 00.
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFE);
    U16(std::uint16_t(length + 1));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + std::ptrdiff_t(length));
    m_bytes.push_back(0);
}

void CByteWriter::PatchU32(std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.at(offset + std::size_t(i)) = std::uint8_t(value >> (8 * i));
}

bool CByteReader::Take(std::size_t count)
{
    // Comparing against m_size - m_offset cannot overflow the way m_offset + count could. After
    // one failure every later read fails too.
    if (!m_ok || count > m_size - m_offset) {
        m_ok = false;
        return false;
    }
    return true;
}

std::uint16_t CByteReader::U16()
{
    if (!Take(2))
        return 0;
    const std::uint16_t value = std::uint16_t(m_data[m_offset] | m_data[m_offset + 1] << 8);
    m_offset += 2;
    return value;
}

std::uint32_t CByteReader::U32()
{
    if (!Take(4))
        return 0;
    std::uint32_t value = 0;
    // Bytes are taken from the highest address down, so the first byte ends up least significant.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | m_data[m_offset + std::size_t(i)];
    m_offset += 4;
    return value;
}

std::string CByteReader::String()
{
    const std::uint16_t length = U16();
    if (!Take(length))
        return {};
    const char* text = reinterpret_cast<const char*>(m_data + m_offset);
    m_offset += length;
    // strnlen stops at the first zero but never reads past length, so a text with no terminator
    // stays bounded. A length of 0 gives an empty string.
    return std::string(text, strnlen(text, length));
}

void CByteReader::Skip(std::size_t count)
{
    if (Take(count))
        m_offset += count;
}

}  // namespace q31::sdk_server
