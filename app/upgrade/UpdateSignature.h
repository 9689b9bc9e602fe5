// UpdateSignature.h — checking that a downloaded archive comes from its publisher: a detached
// Ed25519 signature (64 bytes, the archive's address with ".sig" appended) over the whole file,
// checked against the publisher's public key shipped in config.xml (base64 of the 32-byte key).
// Any thread.
#pragma once

#include <array>
#include <string>

#include "base/WideString.h"

/// The size of a signature and of a public key, in bytes.
inline constexpr std::size_t kSignatureBytes = 64;
inline constexpr std::size_t kPublicKeyBytes = 32;

/// The key of a base64 text (white space around it ignored). False when the text is not base64
/// of exactly 32 bytes.
bool DecodePublicKey(const WideString& text, std::array<unsigned char, kPublicKeyBytes>& key);

/// True when `signature` is a valid Ed25519 signature of the whole file at `path` (UTF-8
/// file-system path) by the secret half of `publicKey` (base64 text). False for a malformed key
/// or signature, a file that cannot be read, or a signature that does not match.
bool VerifyFileSignature(const std::string& path, const std::string& signature,
                         const WideString& publicKey);
