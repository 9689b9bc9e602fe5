// SdkWire.h — reading and writing the SDK protocol's little-endian fields: a reader that checks
// every field against the bytes that are left before it takes it, a writer, and the packet
// header. Plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sdk {

/// Reads fields from a packet's data. A read past the end takes nothing, returns false and
/// leaves the reader failed, so a decoder can read a whole block and check once.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool I32(int32_t& value);
    /// A string with its 16-bit length in front (the length counts the closing NUL). The text
    /// ends at its first NUL; a length of 0 is an empty string.
    bool String(std::string& text);
    /// Skips `count` bytes.
    bool Skip(size_t count);

    size_t Left() const { return failed_ ? 0 : data_.size() - at_; }
    bool Failed() const { return failed_; }

private:
    bool Take(size_t count, const uint8_t*& bytes);

    std::span<const uint8_t> data_;
    size_t at_ = 0;
    bool failed_ = false;
};

/// Builds a packet's data.
class ByteWriter {
public:
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(uint32_t(value)); }
    /// 16-bit length (with the NUL) and the text with its NUL; a text too long for the length
    /// field is cut.
    void String(const std::string& text);
    void Bytes(std::span<const uint8_t> bytes);
    /// Overwrites the 32-bit value at `offset` (a size written once the data is complete).
    void PatchU32(size_t offset, uint32_t value);

    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Data() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

struct PacketHeader {
    uint32_t device = 0;  // the controller's index
    uint32_t id = 0;      // PacketId
    uint32_t size = 0;    // bytes of data after the header
};

/// Reads the 16 header bytes; false when they do not begin with the magic.
bool ReadHeader(std::span<const uint8_t, 16> bytes, PacketHeader& header);

/// A whole packet: header and `data`.
std::vector<uint8_t> MakePacket(uint32_t device, uint32_t id, std::span<const uint8_t> data);

}  // namespace sdk
