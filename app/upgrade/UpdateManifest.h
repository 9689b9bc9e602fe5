// UpdateManifest.h — the signed manifest an update service answers with: which kind of update it
// offers (software or firmware), its version, and the size and SHA-256 of its archive, signed
// with the publisher's Ed25519 key. The archive is taken only when it matches the manifest, so
// the signature covers it too. The publisher makes manifests with tessarin-sign. Any thread;
// a manifest from the network is untrusted until ReadManifest accepted it.
//
// The text, UTF-8 with "\n" line ends, every line present once and in this order:
//
//   tessarin-update 1
//   kind software                      (or firmware)
//   version 1.0.4                      (decimal parts separated by dots, 1 to 10 characters)
//   size 48213                         (the archive's bytes)
//   sha256 9f86d081…                   (64 lower-case hexadecimal digits)
//   signature <base64>                 (Ed25519 over every byte of the lines above)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/WideString.h"

/// Which of the two upgrades something is about (also wParam of the window's upgrade message).
enum class UpgradeKind : int { Software = 0, Firmware = 1 };

/// A manifest's contents.
struct UpdateManifest {
    UpgradeKind kind = UpgradeKind::Software;
    WideString version;
    std::int64_t size = 0;
    std::array<unsigned char, 32> sha256{};
};

/// The largest manifest read: anything longer is no manifest.
inline constexpr std::size_t kMaxManifestBytes = 1024;
/// The largest archive a manifest may announce.
inline constexpr std::int64_t kMaxArchiveBytes = std::int64_t(512) << 20;

/// The manifest in `text` when it is well formed and signed by the secret half of `publicKey`
/// (base64 of the 32-byte key); otherwise nothing, with the reason in `why` (for a log line).
std::optional<UpdateManifest> ReadManifest(std::string_view text, const WideString& publicKey,
                                           std::string* why = nullptr);

/// The lines the signature covers, each ending in "\n" (for the publisher's tool).
std::string ManifestBody(const UpdateManifest& manifest);

/// The SHA-256 and size of the file at `path` (UTF-8 file-system path; a symbolic link is not
/// followed). False when it cannot be read.
bool HashFile(const std::string& path, std::array<unsigned char, 32>& sha256, std::int64_t& size);

/// True when the file at `path` has exactly the manifest's size and SHA-256.
bool FileMatchesManifest(const std::string& path, const UpdateManifest& manifest);

/// "software" or "firmware".
const char* KindName(UpgradeKind kind);
