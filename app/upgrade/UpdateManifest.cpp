// UpdateManifest.cpp — reading, checking and writing update manifests (libsodium for SHA-256 and
// Ed25519).
#include "app/upgrade/UpdateManifest.h"

#include <sodium.h>
#include <unistd.h>

#include <vector>

#include "app/upgrade/UpdateSignature.h"
#include "app/upgrade/UpgradeVersions.h"
#include "base/SafeFile.h"
#include "base/TextConvert.h"

namespace {

constexpr std::string_view kFirstLine = "tessarin-update 1";

// Always returns false; the reason is stored only when the caller asked for one.
bool Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

/// Splits `text` into lines at "\n"; false when the text does not end with one.
bool SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
    // A text that does not end in "\n" is refused here, so every later find meets a "\n" and `end`
    // is never npos. Empty lines are kept: "a\n\nb\n" gives "a", "" and "b".
    if (text.empty() || text.back() != '\n') return false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

/// The value of `line` when it is "<key> <value>" with a value of printable ASCII.
std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
    // The key must be followed by exactly one space and at least one value character. Spaces,
    // tabs, control characters and non-ASCII bytes in the value refuse it, so "version 1.0.4"
    // gives "1.0.4" and "version  1.0" gives nothing.
    if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
        line[key.size()] != ' ')
        return std::nullopt;
    const std::string_view value = line.substr(key.size() + 1);
    for (char c : value)
        if (c <= ' ' || c > '~') return std::nullopt;
    return value;
}

bool ParseSize(std::string_view text, std::int64_t& size) {
    // At most 12 digits (at most 999999999999, which cannot overflow int64) and no leading zero,
    // so "048" is refused. Zero and anything above kMaxArchiveBytes are refused. `size` may be
    // partly written when false is returned.
    if (text.empty() || text.size() > 12 || (text.size() > 1 && text[0] == '0')) return false;
    size = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        size = size * 10 + (c - '0');
    }
    return size > 0 && size <= kMaxArchiveBytes;
}

bool ParseHex(std::string_view text, std::array<unsigned char, 32>& bytes) {
    // Only lower-case digits are accepted, the form Hex writes: "9f" gives 159, "9F" is refused.
    if (text.size() != 64) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

std::string Hex(const std::array<unsigned char, 32>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

}  // namespace

const char* KindName(UpgradeKind kind) {
    return kind == UpgradeKind::Software ? "software" : "firmware";
}

std::string ManifestBody(const UpdateManifest& manifest) {
    // Gives the first five manifest lines, each with its "\n"; these are the bytes a signature
    // line is made over and then appended to.
    return std::string(kFirstLine) + "\nkind " + KindName(manifest.kind) + "\nversion " +
           ToUtf8(manifest.version) + "\nsize " + std::to_string(manifest.size) + "\nsha256 " +
           Hex(manifest.sha256) + "\n";
}

std::optional<UpdateManifest> ReadManifest(std::string_view text, const WideString& publicKey,
                                           std::string* why) {
    std::vector<std::string_view> lines;
    // The length is checked before splitting. Six lines means the signature line is last, and
    // nothing may follow it.
    if (text.size() > kMaxManifestBytes || !SplitLines(text, lines) || lines.size() != 6 ||
        lines[0] != kFirstLine) {
        Fail(why, "not a manifest");
        return std::nullopt;
    }
    // Each key is looked up on its fixed line, which is how the order of lines is enforced.
    const auto kind = Field(lines[1], "kind");
    const auto version = Field(lines[2], "version");
    const auto size = Field(lines[3], "size");
    const auto sha256 = Field(lines[4], "sha256");
    const auto signature = Field(lines[5], "signature");
    UpdateManifest manifest;
    if (!kind || (*kind != "software" && *kind != "firmware")) {
        Fail(why, "unknown kind");
        return std::nullopt;
    }
    manifest.kind = *kind == "software" ? UpgradeKind::Software : UpgradeKind::Firmware;
    if (!version || !IsPlainVersion(FromUtf8(std::string(*version)))) {
        Fail(why, "no plain version");
        return std::nullopt;
    }
    manifest.version = FromUtf8(std::string(*version));
    if (!size || !ParseSize(*size, manifest.size)) {
        Fail(why, "no usable archive size");
        return std::nullopt;
    }
    if (!sha256 || !ParseHex(*sha256, manifest.sha256)) {
        Fail(why, "no SHA-256");
        return std::nullopt;
    }
    // The signature covers every byte before its own line, exactly as received.
    const size_t signedLength = size_t(lines[5].data() - text.data());
    std::array<unsigned char, kPublicKeyBytes> key{};
    unsigned char bytes[kSignatureBytes];
    size_t length = 0;
    const char* end = nullptr;
    // DecodePublicKey starts libsodium before the base64 decode below runs. The signature must
    // decode to exactly 64 bytes with the whole value consumed, so trailing characters are
    // refused.
    if (!signature || !DecodePublicKey(publicKey, key) ||
        sodium_base642bin(bytes, sizeof bytes, signature->data(), signature->size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof bytes || end != signature->data() + signature->size() ||
        crypto_sign_verify_detached(bytes, reinterpret_cast<const unsigned char*>(text.data()),
                                    signedLength, key.data()) != 0) {
        Fail(why, "not signed by the publisher");
        return std::nullopt;
    }
    return manifest;
}

bool HashFile(const std::string& path, std::array<unsigned char, 32>& sha256, std::int64_t& size) {
    // sodium_init returns 1 when already started, which passes this test.
    if (sodium_init() < 0) return false;
    off_t fileSize = 0;
    // The size found by the open is not used; `size` counts the bytes actually read, so it matches
    // what was hashed.
    const int fd = OpenRegularFileSafely(path, fileSize);
    if (fd < 0) return false;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    size = 0;
    unsigned char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        // A read interrupted by a signal is retried rather than ending the hash early.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        crypto_hash_sha256_update(&state, block, size_t(n));
        size += n;
    }
    ::close(fd);
    crypto_hash_sha256_final(&state, sha256.data());
    return true;
}

bool FileMatchesManifest(const std::string& path, const UpdateManifest& manifest) {
    std::array<unsigned char, 32> sha256{};
    std::int64_t size = 0;
    // The size is compared first; sodium_memcmp compares the hashes in time that does not depend
    // on where they differ.
    return HashFile(path, sha256, size) && size == manifest.size &&
           sodium_memcmp(sha256.data(), manifest.sha256.data(), sha256.size()) == 0;
}
