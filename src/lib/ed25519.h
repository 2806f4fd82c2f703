// Ed25519 signatures (RFC 8032) through libgcrypt: what the update channel
// signs its manifests with. Keys and signatures are raw bytes here; their
// text form is base64 (lib/base64.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parelia {

inline constexpr std::size_t kEd25519KeySize = 32;
inline constexpr std::size_t kEd25519SignatureSize = 64;

struct Ed25519KeyPair {
  std::string secret;      // the 32-byte seed
  std::string public_key;  // 32 bytes
};

// A fresh key pair from the library's strong random source.
std::optional<Ed25519KeyPair> ed25519_generate();
// The public key belonging to a 32-byte seed.
std::optional<std::string> ed25519_public_key(const std::string& secret);
// The 64-byte signature of `message`; nullopt for a seed of the wrong size.
std::optional<std::string> ed25519_sign(const std::string& secret, std::string_view message);
// True only for a good signature of `message` by `public_key`; keys and
// signatures of the wrong size are simply not good.
bool ed25519_verify(const std::string& public_key, std::string_view message, const std::string& signature);

}  // namespace parelia
