/*
 * Computes SHA-256 with libgcrypt, either step by step through a Sha256 object that owns an open
 * digest handle or in one call with sha256_hex. same_digest compares a digest given from outside
 * with a computed one.
 */
#include "lib/sha256.h"

#include <gcrypt.h>

#include <cctype>
#include <stdexcept>

#include "lib/gcrypt_setup.h"

namespace parelia {
namespace {

// High nibble first, so the byte 0xA7 gives "a7".
std::string to_hex(const unsigned char* bytes, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 0xF];
  }
  return hex;
}

}  // namespace

struct Sha256::State {
  gcry_md_hd_t handle = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // Both ways of hashing call ensure_gcrypt before touching libgcrypt.
  ensure_gcrypt();
  if (gcry_md_open(&state_->handle, GCRY_MD_SHA256, 0) != 0) throw std::runtime_error("SHA-256 unavailable");
}

// Copying is deleted, so the handle has a single owner that closes it here.
Sha256::~Sha256() { gcry_md_close(state_->handle); }

void Sha256::update(const void* data, std::size_t size) {
  // Empty writes are skipped.
  if (size > 0) gcry_md_write(state_->handle, data, size);
}

std::string Sha256::hex_digest() {
  return to_hex(gcry_md_read(state_->handle, GCRY_MD_SHA256), gcry_md_get_algo_dlen(GCRY_MD_SHA256));
}

std::string sha256_hex(const void* data, std::size_t size) {
  ensure_gcrypt();
  unsigned char digest[32];
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data, size);
  return to_hex(digest, sizeof digest);
}

bool same_digest(const std::string& expected, const std::string& actual_hex) {
  std::size_t begin = 0, end = expected.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(expected[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(expected[end - 1]))) --end;
  // Lengths are compared after the blanks are trimmed.
  if (end - begin != actual_hex.size()) return false;
  // Only `expected` is lowered, so `actual_hex` must already be lower case, as to_hex writes it.
  for (std::size_t i = 0; i < actual_hex.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(expected[begin + i])) != actual_hex[i]) return false;
  return true;
}

}  // namespace parelia
