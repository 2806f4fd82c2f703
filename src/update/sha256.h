// SHA-256 of a byte stream, for checking downloads against the manifest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace parelia {

class Sha256 {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  // The digest as 64 lower-case hexadecimal digits; ends the computation.
  std::string hex_digest();

 private:
  void block(const std::uint8_t* data);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

// True when `expected` (hexadecimal in either case, blanks around it
// ignored) names the same digest as `actual_hex`.
bool same_digest(const std::string& expected, const std::string& actual_hex);

}  // namespace parelia
