// SignTool.cpp — tessarin-sign, the publisher's tool for updates: makes an Ed25519 key pair (the
// secret half stays with the publisher, the public half goes into config.xml), writes the signed
// manifest an update service answers with (kind, version, the archive's size and SHA-256) and
// checks a manifest and its archive the way the program does; it also signs and checks plain
// detached signatures.
//
//   tessarin-sign keygen SECRET-FILE                              new key pair; prints the public
//   key tessarin-sign public SECRET-FILE                              prints the public key
//   tessarin-sign manifest SECRET-FILE KIND VERSION ARCHIVE [OUT] writes the manifest
//   tessarin-sign check-manifest PUBLIC-KEY MANIFEST [ARCHIVE]    exit 0 when both are good
//   tessarin-sign sign SECRET-FILE FILE [SIG]                     writes FILE.sig (or SIG)
//   tessarin-sign verify PUBLIC-KEY FILE [SIG]                    exit 0 when the signature is good
#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/upgrade/UpdateManifest.h"
#include "app/upgrade/UpdateSignature.h"
#include "app/upgrade/UpgradeVersions.h"
#include "base/TextConvert.h"

namespace {

// Prints the synopsis to stderr and returns 2. main and the argument checks use 2 for a wrong
// command line, while a failed operation returns 1.
int Usage() {
    std::fputs(
        "usage: tessarin-sign keygen SECRET-FILE\n"
        "       tessarin-sign public SECRET-FILE\n"
        "       tessarin-sign manifest SECRET-FILE software|firmware VERSION ARCHIVE [OUT]\n"
        "       tessarin-sign check-manifest PUBLIC-KEY MANIFEST [ARCHIVE]\n"
        "       tessarin-sign sign SECRET-FILE FILE [SIGNATURE-FILE]\n"
        "       tessarin-sign verify PUBLIC-KEY FILE [SIGNATURE-FILE]\n",
        stderr);
    return 2;
}

// sodium_base64_ENCODED_LEN counts the terminating NUL, so the string is built one byte too long
// and then cut at the first NUL. For a 32-byte key, ((32 + 2) / 3) * 4 + 1 = 45 bytes are reserved
// and 44 characters remain.
std::string Base64(const unsigned char* bytes, size_t length) {
    std::string text(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, length, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

/// The secret file holds the base64 of the key's 32-byte seed on one line.
bool ReadSecret(const char* path, unsigned char publicKey[crypto_sign_PUBLICKEYBYTES],
                unsigned char secretKey[crypto_sign_SECRETKEYBYTES]) {
    // Only the first line of the file is read. Spaces, CR and LF inside it are ignored by the
    // decoder.
    std::ifstream file(path);
    std::string text;
    if (!std::getline(file, text)) return false;
    unsigned char seed[crypto_sign_SEEDBYTES];
    size_t length = 0;
    // The decoded length must equal the seed size exactly, so a short or truncated line fails
    // instead of yielding a partial seed.
    if (sodium_base642bin(seed, sizeof seed, text.c_str(), text.size(), " \r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof seed)
        return false;
    // The secret key and the public key are rebuilt deterministically from the 32-byte seed, which
    // is why the file only needs to hold the seed.
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    sodium_memzero(seed, sizeof seed);
    return true;
}

int Keygen(const char* path) {
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // The fresh seed comes from libsodium's random generator. Both keys are then derived from it
    // exactly as ReadSecret will derive them later.
    randombytes_buf(seed, sizeof seed);
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    // O_EXCL makes creation fail when the path already exists, so an existing key file is never
    // overwritten. Mode 0600 leaves the file readable by its owner only.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "tessarin-sign: cannot create %s (it must not exist yet)\n", path);
        return 1;
    }
    // This is the one-line base64 format that ReadSecret expects back.
    const std::string line = Base64(seed, sizeof seed) + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    ::close(fd);
    // The seed and the secret key are wiped whether or not the write succeeded. The public key is
    // printed only when the whole line reached the file.
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(secretKey, sizeof secretKey);
    if (!written) return 1;
    std::printf("%s\n", Base64(publicKey, sizeof publicKey).c_str());
    return 0;
}

int PrintPublic(const char* path) {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // The public key is re-derived from the stored seed; the secret half is only wiped.
    if (!ReadSecret(path, publicKey, secretKey)) {
        std::fprintf(stderr, "tessarin-sign: %s is no secret key file\n", path);
        return 1;
    }
    sodium_memzero(secretKey, sizeof secretKey);
    std::printf("%s\n", Base64(publicKey, sizeof publicKey).c_str());
    return 0;
}

int Sign(const char* secretPath, const std::string& file, const std::string& signaturePath) {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    if (!ReadSecret(secretPath, publicKey, secretKey)) {
        std::fprintf(stderr, "tessarin-sign: %s is no secret key file\n", secretPath);
        return 1;
    }
    // The file is signed straight from a read-only private mapping instead of being read into a
    // buffer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        std::fprintf(stderr, "tessarin-sign: cannot read %s\n", file.c_str());
        return 1;
    }
    const size_t size = size_t(info.st_size);
    // A zero-length file is not mapped, because mmap rejects length 0. A null pointer with size 0
    // then signs the empty message.
    void* mapped = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    ::close(fd);
    if (mapped == MAP_FAILED) return 1;
    // The detached signature is crypto_sign_BYTES (64) raw bytes and is written without base64.
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, static_cast<const unsigned char*>(mapped), size,
                         secretKey);
    sodium_memzero(secretKey, sizeof secretKey);
    if (mapped) ::munmap(mapped, size);
    // An existing signature file is truncated and replaced.
    std::ofstream out(signaturePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(signature), sizeof signature);
    return out.good() ? 0 : 1;
}

int Verify(const char* publicKey, const std::string& file, const std::string& signaturePath) {
    // The whole signature file is read as raw bytes. That text and the public key text are handed
    // to VerifyFileSignature, so this command accepts exactly what that function accepts.
    std::ifstream in(signaturePath, std::ios::binary);
    std::stringstream signature;
    signature << in.rdbuf();
    const bool valid = VerifyFileSignature(file, signature.str(), FromUtf8(publicKey));
    std::printf("%s\n", valid ? "good signature" : "BAD signature");
    return valid ? 0 : 1;
}

/// The manifest of ARCHIVE; written to OUT, by default "manifest" beside the archive.
int WriteManifest(const char* secretPath, const std::string& kind, const std::string& version,
                  const std::string& archive, std::string out) {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // The checks run in this order: key file, kind, version, archive. Kind and version errors exit
    // with 2 as argument errors; an unreadable key or archive exits with 1.
    if (!ReadSecret(secretPath, publicKey, secretKey)) {
        std::fprintf(stderr, "tessarin-sign: %s is no secret key file\n", secretPath);
        return 1;
    }
    UpdateManifest manifest;
    if (kind != "software" && kind != "firmware") {
        std::fprintf(stderr, "tessarin-sign: the kind is software or firmware\n");
        return 2;
    }
    manifest.kind = kind == "software" ? UpgradeKind::Software : UpgradeKind::Firmware;
    manifest.version = FromUtf8(version);
    if (!IsPlainVersion(manifest.version)) {
        std::fprintf(stderr,
                     "tessarin-sign: a version is 1 to 10 characters of digits and dots (1.0.4)\n");
        return 2;
    }
    // HashFile fills both the digest and the byte count. An empty archive or one larger than
    // kMaxArchiveBytes is refused like an unreadable one.
    if (!HashFile(archive, manifest.sha256, manifest.size) || manifest.size <= 0 ||
        manifest.size > kMaxArchiveBytes) {
        std::fprintf(stderr, "tessarin-sign: cannot read %s (or it is empty or over 512 MiB)\n",
                     archive.c_str());
        return 1;
    }
    // The signature covers only the text ManifestBody returns. The file written below is that body
    // followed by one line "signature <base64 of the 64 bytes>".
    const std::string body = ManifestBody(manifest);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(body.data()),
                         body.size(), secretKey);
    sodium_memzero(secretKey, sizeof secretKey);
    // Without OUT, the manifest goes beside the archive. For example, "dist/app.tar" gives
    // "dist/manifest", and a bare "app.tar" gives "manifest" in the working directory.
    if (out.empty()) {
        const size_t slash = archive.rfind('/');
        out = (slash == std::string::npos ? "" : archive.substr(0, slash + 1)) + "manifest";
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << body << "signature " << Base64(signature, sizeof signature) << "\n";
    return file.good() ? 0 : 1;
}

int CheckManifest(const char* publicKey, const std::string& path, const std::string& archive) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    // ReadManifest returns an empty result on failure and puts the reason in `why`, which is
    // printed as is.
    const auto manifest = ReadManifest(text.str(), FromUtf8(publicKey), &why);
    if (!manifest) {
        std::printf("BAD manifest: %s\n", why.c_str());
        return 1;
    }
    // The archive is compared only when one was named on the command line. Without it, only the
    // manifest's signature and contents are checked.
    if (!archive.empty() && !FileMatchesManifest(archive, *manifest)) {
        std::printf("good manifest, but the archive does not match it\n");
        return 1;
    }
    std::printf("good manifest: %s %s\n", KindName(manifest->kind),
                ToUtf8(manifest->version).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // sodium_init must succeed before any other libsodium call. Every command needs at least a
    // command word and one path, so fewer arguments go straight to Usage.
    if (argc < 3 || sodium_init() < 0) return Usage();
    const std::string command = argv[1];
    // Each command accepts only its exact argument counts. Any other combination falls through to
    // Usage at the end.
    if (command == "keygen" && argc == 3) return Keygen(argv[2]);
    if (command == "public" && argc == 3) return PrintPublic(argv[2]);
    if (command == "manifest" && (argc == 6 || argc == 7))
        return WriteManifest(argv[2], argv[3], argv[4], argv[5], argc == 7 ? argv[6] : "");
    if (command == "check-manifest" && (argc == 4 || argc == 5))
        return CheckManifest(argv[2], argv[3], argc == 5 ? argv[4] : "");
    if ((command == "sign" || command == "verify") && (argc == 4 || argc == 5)) {
        const std::string file = argv[3];
        // Without a fourth path, the signature sits beside the file: "update.bin" uses
        // "update.bin.sig" for both signing and checking.
        const std::string signature = argc == 5 ? argv[4] : file + ".sig";
        return command == "sign" ? Sign(argv[2], file, signature)
                                 : Verify(argv[2], file, signature);
    }
    return Usage();
}
