// SHA-256 of a byte stream, for checking downloads against the digests the
// update manifest gives. The digest itself comes from libgcrypt.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace parelia {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* data, std::size_t size);
  // The digest as 64 lower-case hexadecimal digits; ends the computation.
  std::string hex_digest();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest of `bytes` in lower-case hexadecimal.
std::string sha256_hex(const void* data, std::size_t size);

// True when `expected` (hexadecimal in either case, blanks around it
// ignored) names the same digest as `actual_hex`.
bool same_digest(const std::string& expected, const std::string& actual_hex);

}  // namespace parelia
