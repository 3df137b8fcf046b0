#pragma once
// Little-endian fields of the SDK protocol, written into a growing buffer or
// read from a bounded one. A read past the end fails the reader for good, so
// a whole packet is decoded first and checked once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace q31::sdk_server {

using Bytes = std::vector<std::uint8_t>;

class CByteWriter {
public:
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(std::uint32_t(value)); }
    // Length (with the terminating zero) as 16 bits, the text, the zero; a
    // text too long for its length is cut.
    void String(const std::string& text);
    void Append(const Bytes& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Overwrites four bytes already written.
    void PatchU32(std::size_t offset, std::uint32_t value);
    std::size_t Size() const { return m_bytes.size(); }
    Bytes Take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

class CByteReader {
public:
    CByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit CByteReader(const Bytes& bytes) : CByteReader(bytes.data(), bytes.size()) {}

    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return std::int32_t(U32()); }
    // A string as String writes it; the text ends at the first zero.
    std::string String();
    void Skip(std::size_t count);
    std::size_t Remaining() const { return m_ok ? m_size - m_offset : 0; }
    // False once a read went past the end.
    bool Ok() const { return m_ok; }

private:
    bool Take(std::size_t count);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    bool m_ok = true;
};

}  // namespace q31::sdk_server
