// FuzzSupport.h — what the fuzz targets share: a check that stops the run with a message in every
// build type (assert is compiled out of release builds), a scratch folder of the process's own,
// and a reader that turns the input bytes into choices, numbers and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/WideString.h"

/// Prints where and why, then aborts, so libFuzzer saves the input and a replay fails.
[[noreturn]] void FuzzFail(const char* file, int line, const char* condition,
                           const std::string& detail);

/// A wide text for messages: every character outside printable ASCII as \u{…}.
std::string Printable(const WideString& text);

inline std::string FuzzDetail() {
    return {};
}
inline std::string FuzzDetail(const std::string& detail) {
    return detail;
}
inline std::string FuzzDetail(const WideString& detail) {
    return Printable(detail);
}

/// Stops the run when `condition` is false; the optional detail is a narrow or wide text.
#define FUZZ_CHECK(condition, ...)                                                           \
    do {                                                                                     \
        if (!(condition)) FuzzFail(__FILE__, __LINE__, #condition, FuzzDetail(__VA_ARGS__)); \
    } while (false)

/// A folder under the system's temporary folder, made on first use and removed with its
/// contents when the process ends normally. The process's thread only.
const std::string& ScratchFolder();

/// The path of `name` in the scratch folder, where no file is (one left there is removed).
std::string ScratchPath(const std::string& name);

/// Writes `bytes` to `name` in the scratch folder, replacing it; returns the path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

/// Reads the fuzz input from the front as a sequence of decisions. Past the end every read gives
/// zero or an empty text, so a harness never has to check how much is left.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    size_t Left() const { return at_ < size_ ? size_ - at_ : 0; }

    uint8_t Byte();
    bool Flag() { return Byte() & 1; }
    /// A number from `low` to `high` (both included).
    long long Range(long long low, long long high);
    /// Eight bytes as a signed number (any value, the ends of the range among them).
    long long Any64();
    /// One of `count` choices.
    size_t Pick(size_t count) {
        return static_cast<size_t>(Range(0, static_cast<long long>(count) - 1));
    }

    /// Up to `maxBytes` bytes: a length byte, then that many bytes.
    std::string_view Bytes(size_t maxBytes);
    /// A wide text of up to `maxChars` characters, decoded as UTF-8 (invalid bytes become U+FFFD),
    /// with now and then a raw 21-bit character that no UTF-8 decoder would give.
    WideString Text(size_t maxChars);
    /// Whatever is left.
    std::string_view Rest();

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
