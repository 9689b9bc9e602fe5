// FuzzSupport.cpp — the shared check, scratch folder and input reader of the fuzz targets.
#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/TextConvert.h"

// stderr is flushed before abort. abort ends the process without static destructors, so the
// scratch folder of a failed run is left in place.
void FuzzFail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

// Owns one uniquely named folder under the temporary folder. mkdtemp fills the X's in place, so
// the pattern buffer holds the real path only after the call succeeds.
class Scratch {
public:
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessarin-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) FuzzFail(__FILE__, __LINE__, "mkdtemp", pattern);
        path_ = pattern;
    }
    // Removal errors are ignored, and this runs only on a normal exit.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& ScratchFolder() {
    // A function-local static: it is made on the first call and destroyed at exit, which removes
    // the folder.
    static const Scratch scratch;
    return scratch.Path();
}

std::string ScratchPath(const std::string& name) {
    const std::string path = ScratchFolder() + "/" + name;
    // A new file each time: ext4 flushes a file to disk when it is truncated or renamed over,
    // which would make every run wait for the disk.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is closed before it is checked, so a write that fails while flushing on close is
    // caught.
    FUZZ_CHECK(out.good(), "cannot write " + path);
    return path;
}

std::string Printable(const WideString& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

uint8_t FuzzInput::Byte() {
    // Past the end it gives zero without moving, so reads never overrun.
    return at_ < size_ ? data_[at_++] : 0;
}

// For example, Range(0, 9) has a span of 9 and reads one byte; a byte of 200 gives 200 % 10 = 0. A
// full 64-bit span skips the modulo, because span + 1 would wrap to zero. The addition is done
// unsigned, so it wraps back into the signed range.
long long FuzzInput::Range(long long low, long long high) {
    if (high <= low) return low;
    const unsigned long long span = static_cast<unsigned long long>(high) - low;
    unsigned long long value = 0;
    // As many bytes as the span needs, so small ranges use one byte of the input.
    for (unsigned long long left = span; left != 0 && !Empty(); left >>= 8)
        value = (value << 8) | Byte();
    return static_cast<long long>(static_cast<unsigned long long>(low) +
                                  (span == ~0ULL ? value : value % (span + 1)));
}

long long FuzzInput::Any64() {
    unsigned long long value = 0;
    // The bytes are taken big-endian, and those past the end count as zero.
    for (int k = 0; k < 8; ++k) value = (value << 8) | Byte();
    return static_cast<long long>(value);
}

std::string_view FuzzInput::Bytes(size_t maxBytes) {
    // The length costs one byte when maxBytes is below 256 and is cut to what is left. The view
    // points into the input, so it lives only as long as the input does.
    const size_t want = std::min<size_t>(Range(0, static_cast<long long>(maxBytes)), Left());
    const std::string_view out(reinterpret_cast<const char*>(data_ + at_), want);
    at_ += want;
    return out;
}

WideString FuzzInput::Text(size_t maxChars) {
    // Twice maxChars bytes are read, so multibyte characters can still fill the text before it is
    // cut.
    WideString text = FromUtf8(std::string(Bytes(maxChars * 2)));
    if (text.size() > maxChars) text.resize(maxChars);
    if (!text.empty() && Byte() == 0xFF) {
        // A character no decoder gives: a surrogate, U+FFFE, or past U+10FFFF.
        static constexpr wchar_t kOdd[] = {0xD800, 0xDFFF, 0xFFFE, 0xFFFF, 0x110000, 0x7FFFFFFF};
        text[Pick(text.size())] = kOdd[Pick(std::size(kOdd))];
    }
    return text;
}

std::string_view FuzzInput::Rest() {
    const std::string_view out(reinterpret_cast<const char*>(data_ + at_), Left());
    // Later reads then give zero or empty results.
    at_ = size_;
    return out;
}
