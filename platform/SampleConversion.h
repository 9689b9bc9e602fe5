// SampleConversion.h — turns captured sound in any of the sound server's sample encodings into
// 32-bit float samples in −1 … 1. The capture asks for float; a server that answers with another
// encoding is converted here instead of being misread as floats.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tessarin {

enum class SampleEncoding {
    Float32LE,
    Float32BE,
    S16LE,
    S16BE,
    S24LE,  // three bytes per sample
    S24BE,
    S24In32LE,  // 24 bits in the low three bytes of four
    S24In32BE,
    S32LE,
    S32BE,
    U8,
    ALaw,
    MuLaw,
};

/// Bytes one sample takes in `encoding`.
size_t SampleBytes(SampleEncoding encoding);

/// Converts the whole samples of `bytes` (a trailing part sample is ignored), at most `maxOut`,
/// into `out`. Returns how many were written. Any thread; allocates nothing.
size_t ConvertToFloat(SampleEncoding encoding, const uint8_t* bytes, size_t byteCount, float* out,
                      size_t maxOut);

}  // namespace Tessarin
