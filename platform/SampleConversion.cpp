// SampleConversion.cpp — one decoder per encoding; integers scale by their full range.
#include "platform/SampleConversion.h"

#include <algorithm>
#include <cstring>

namespace Tessarin {
namespace {

// Assembles `bytes` bytes with the first one least significant: {0x34, 0x12} with bytes 2 gives
// 0x1234.
uint32_t Little(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Assembles the bytes with the first one most significant: {0x12, 0x34} gives 0x1234.
uint32_t Big(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

/// A two's-complement number of `bits` bits, sign-extended, scaled to −1 … 1.
float Signed(uint32_t raw, int bits) {
    // Flipping the sign bit and then subtracting it sign-extends without shifts, and 64-bit
    // arithmetic keeps 32 bits from overflowing. For 16 bits, 0xFFFF becomes 0x7FFF − 0x8000 = −1,
    // so −1/32768; 0x8000 gives −1.0 and 0x7FFF gives 32767/32768, just under 1.
    const uint32_t sign = 1u << (bits - 1);
    const int64_t value = int64_t(raw ^ sign) - int64_t(sign);
    return float(double(value) / double(sign));
}

// Takes the bit pattern as a float without converting it; memcpy avoids reading one type through a
// pointer to another.
float FloatBits(uint32_t raw) {
    float value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// G.711 expansions to 16-bit linear values.
int16_t ExpandALaw(uint8_t code) {
    // Trace: 0xD5 becomes 0x80 after the XOR, so the low nibble 0 and segment 0 give 8, and the
    // set top bit keeps it positive, +8.
    code ^= 0x55;
    int value = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    if (segment == 0)
        value += 8;
    else
        value = (value + 0x108) << (segment - 1);
    return int16_t((code & 0x80) ? value : -value);
}

int16_t ExpandMuLaw(uint8_t code) {
    // The code is stored inverted. Trace: 0xFF inverts to 0, giving (0 + 0x84) << 0 = 0x84, and
    // subtracting 0x84 leaves 0, which is silence.
    code = uint8_t(~code);
    int value = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return int16_t((code & 0x80) ? 0x84 - value : value - 0x84);
}

float Decode(SampleEncoding encoding, const uint8_t* p) {
    switch (encoding) {
        case SampleEncoding::Float32LE:
            return FloatBits(Little(p, 4));
        case SampleEncoding::Float32BE:
            return FloatBits(Big(p, 4));
        case SampleEncoding::S16LE:
            return Signed(Little(p, 2), 16);
        case SampleEncoding::S16BE:
            return Signed(Big(p, 2), 16);
        // In the four-byte little-endian form the three value bytes come first, so both forms read
        // from p.
        case SampleEncoding::S24LE:
        case SampleEncoding::S24In32LE:
            return Signed(Little(p, 3), 24);
        case SampleEncoding::S24BE:
            return Signed(Big(p, 3), 24);
        // In big-endian order the padding byte comes first, so the value is the three bytes after
        // it.
        case SampleEncoding::S24In32BE:
            return Signed(Big(p + 1, 3), 24);
        case SampleEncoding::S32LE:
            return Signed(Little(p, 4), 32);
        case SampleEncoding::S32BE:
            return Signed(Big(p, 4), 32);
        // Unsigned with 128 as zero: 0 maps to −1, 128 to 0 and 255 to 127/128.
        case SampleEncoding::U8:
            return float(int(p[0]) - 128) / 128.0f;
        case SampleEncoding::ALaw:
            return float(ExpandALaw(p[0])) / 32768.0f;
        case SampleEncoding::MuLaw:
            return float(ExpandMuLaw(p[0])) / 32768.0f;
    }
    return 0.0f;
}

}  // namespace

size_t SampleBytes(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::U8:
        case SampleEncoding::ALaw:
        case SampleEncoding::MuLaw:
            return 1;
        case SampleEncoding::S16LE:
        case SampleEncoding::S16BE:
            return 2;
        case SampleEncoding::S24LE:
        case SampleEncoding::S24BE:
            return 3;
        // Covers both float encodings, the two 24-in-32 forms and the 32-bit integers.
        default:
            return 4;
    }
}

size_t ConvertToFloat(SampleEncoding encoding, const uint8_t* bytes, size_t byteCount, float* out,
                      size_t maxOut) {
    const size_t width = SampleBytes(encoding);
    // Only whole samples count: 10 bytes of S24LE give 3 samples and the last byte is dropped, and
    // never more than maxOut are written.
    const size_t count = std::min(byteCount / width, maxOut);
    // On a little-endian host these bytes already are the floats, so they are copied as they
    // stand.
    if (encoding == SampleEncoding::Float32LE && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
        std::memcpy(out, bytes, count * sizeof(float));
        return count;
    }
    for (size_t i = 0; i < count; ++i) out[i] = Decode(encoding, bytes + i * width);
    return count;
}

}  // namespace Tessarin
