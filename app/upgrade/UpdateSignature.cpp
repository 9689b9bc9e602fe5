// UpdateSignature.cpp — Ed25519 signature checks with libsodium. The file is mapped rather than
// read, so an archive is never copied whole into memory.
#include "app/upgrade/UpdateSignature.h"

#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

#include "base/SafeFile.h"
#include "base/TextConvert.h"

namespace {

// call_once runs sodium_init once however many threads arrive together; a failed start stays false
// for the life of the process.
bool StartLibrary() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = sodium_init() >= 0; });
    return started;
}

}  // namespace

bool DecodePublicKey(const WideString& text, std::array<unsigned char, kPublicKeyBytes>& key) {
    if (!StartLibrary()) return false;
    std::string encoded = ToUtf8(text);
    // Spaces, tabs, CR and LF around the key are trimmed; a text made only of these becomes empty
    // and then fails the length test.
    const size_t first = encoded.find_first_not_of(" \t\r\n");
    const size_t last = encoded.find_last_not_of(" \t\r\n");
    encoded = first == std::string::npos ? "" : encoded.substr(first, last - first + 1);
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(key.data(), key.size(), encoded.c_str(), encoded.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Exactly 32 bytes must come out and every character must be consumed, so trailing text after
    // valid base64 refuses the key.
    return length == key.size() && end == encoded.c_str() + encoded.size();
}

bool VerifyFileSignature(const std::string& path, const std::string& signature,
                         const WideString& publicKey) {
    std::array<unsigned char, kPublicKeyBytes> key{};
    // `signature` holds the 64 raw bytes, not base64.
    if (signature.size() != kSignatureBytes || !DecodePublicKey(publicKey, key)) return false;
    off_t fileSize = 0;
    const int fd = OpenRegularFileSafely(path, fileSize);
    if (fd < 0) return false;
    const size_t size = size_t(fileSize);
    const unsigned char* message = nullptr;
    void* mapped = MAP_FAILED;
    // mmap refuses a zero length, so an empty file is verified with a null message of size 0.
    if (size > 0) {
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        message = static_cast<const unsigned char*>(mapped);
    }
    ::close(fd);
    const bool valid =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                    message, size, key.data()) == 0;
    if (mapped != MAP_FAILED) ::munmap(mapped, size);
    return valid;
}
