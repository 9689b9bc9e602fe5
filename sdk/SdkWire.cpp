// SdkWire.cpp — little-endian fields, checked reads, the header.
#include "sdk/SdkWire.h"

#include <algorithm>
#include <cstring>

#include "sdk/SdkProtocol.h"

namespace sdk {

bool ByteReader::Take(size_t count, const uint8_t*& bytes) {
    // The count is compared with the bytes that remain, not added to at_, so a huge count cannot
    // overflow; once failed, every later read fails too.
    if (failed_ || count > data_.size() - at_) {
        failed_ = true;
        return false;
    }
    bytes = data_.data() + at_;
    at_ += count;
    return true;
}

bool ByteReader::U16(uint16_t& value) {
    const uint8_t* b = nullptr;
    if (!Take(2, b)) return false;
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    value = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::U32(uint32_t& value) {
    const uint8_t* b = nullptr;
    if (!Take(4, b)) return false;
    value =
        uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool ByteReader::I32(int32_t& value) {
    uint32_t raw = 0;
    if (!U32(raw)) return false;
    value = int32_t(raw);
    return true;
}

bool ByteReader::String(std::string& text) {
    uint16_t length = 0;
    const uint8_t* b = nullptr;
    // The length includes the NUL, and the text stops at its first NUL, so a length of 3 with
    // "ab\0" gives "ab", a length of 0 gives "", and a missing NUL keeps all the bytes.
    if (!U16(length) || !Take(length, b)) return false;
    const auto* chars = reinterpret_cast<const char*>(b);
    text.assign(chars, std::find(chars, chars + length, '\0'));
    return true;
}

bool ByteReader::Skip(size_t count) {
    const uint8_t* b = nullptr;
    return Take(count, b);
}

void ByteWriter::U16(uint16_t value) {
    bytes_.push_back(uint8_t(value));
    bytes_.push_back(uint8_t(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(uint8_t(value >> shift));
}

void ByteWriter::String(const std::string& text) {
    // The text is capped at 0xFFFE bytes so that length + 1 still fits in the 16-bit field.
    const size_t length = std::min<size_t>(text.size(), 0xFFFE);
    U16(uint16_t(length + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + long(length));
    bytes_.push_back(0);
}

void ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::PatchU32(size_t offset, uint32_t value) {
    // Only bytes inside the buffer are written, so an offset near the end patches fewer than 4.
    for (int i = 0; i < 4 && offset + size_t(i) < bytes_.size(); ++i)
        bytes_[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

bool ReadHeader(std::span<const uint8_t, 16> bytes, PacketHeader& header) {
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    // The three 32-bit fields follow the magic from byte 4 on: device, id, then size.
    ByteReader reader(bytes.subspan(4));
    return reader.U32(header.device) && reader.U32(header.id) && reader.U32(header.size);
}

std::vector<uint8_t> MakePacket(uint32_t device, uint32_t id, std::span<const uint8_t> data) {
    ByteWriter writer;
    writer.Bytes({reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic});
    writer.U32(device);
    writer.U32(id);
    writer.U32(uint32_t(data.size()));
    writer.Bytes(data);
    return writer.Take();
}

}  // namespace sdk
