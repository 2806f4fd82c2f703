// Writes codes as a stream of bits, least significant first, as the legacy
// methods read them.
#pragma once

#include <cstdint>
#include <string>

namespace parelia::zip {

class BitWriter {
 public:
  // Appends the low `n` bits of `value` (n <= 32).
  void put(std::uint32_t value, unsigned n) {
    bits_ |= static_cast<std::uint64_t>(value & ((std::uint64_t{1} << n) - 1)) << count_;
    count_ += n;
    while (count_ >= 8) {
      out_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // Appends a whole byte at a byte boundary or not.
  void put_byte(std::uint8_t b) { put(b, 8); }
  // The bytes so far, the last one padded with zero bits.
  std::string finish() {
    if (count_ > 0) put(0, 8 - count_);
    return std::move(out_);
  }

 private:
  std::string out_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

}  // namespace parelia::zip
