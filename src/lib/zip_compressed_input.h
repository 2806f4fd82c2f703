// The compressed data of one entry: bytes counted off against the
// compressed size, with the progress event, and a bit reader over them.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "lib/zip_archive_input.h"

namespace parelia::zip {

// Receives the progress of the entry in percent.
using ProgressSink = std::function<void(std::int16_t)>;

class CompressedInput {
 public:
  // `progress` may be empty; it is called once for every byte taken.
  CompressedInput(ArchiveInput& archive, std::uint32_t compressed_size, ProgressSink progress)
      : archive_(archive), size_(compressed_size), remaining_(compressed_size),
        progress_(std::move(progress)) {}

  // Takes the next compressed byte. Returns false when the compressed data
  // are used up or the archive ended (a damaged size must not make a decoder
  // run on through the 0xFF bytes that follow the end of the archive).
  bool next(std::uint8_t& b) {
    if (remaining_ == 0) return false;
    if (progress_) report_progress();
    --remaining_;
    b = archive_.byte();
    if (archive_.at_end()) {
      remaining_ = 0;
      return false;
    }
    return true;
  }

  // Copies up to `size` compressed bytes into `out` in one step (for the
  // stored method); returns how many, 0 when used up or at the end.
  std::size_t take_block(std::uint8_t* out, std::size_t size);

  // Compressed bytes not taken yet.
  std::uint32_t remaining() const { return remaining_; }

 private:
  // Halves round to even, as the system's Round does.
  // Worked in whole numbers: 57.5 must not come out as 57.4999.
  void report_progress() {
    const std::uint64_t scaled = static_cast<std::uint64_t>(remaining_) * 100;
    std::uint64_t left = scaled / size_;
    const std::uint64_t rest2 = (scaled % size_) * 2;
    if (rest2 > size_ || (rest2 == size_ && (left & 1))) ++left;
    progress_(static_cast<std::int16_t>(100 - static_cast<int>(left)));
  }

  ArchiveInput& archive_;
  std::uint32_t size_;
  std::uint32_t remaining_;
  ProgressSink progress_;
};

// Reads the compressed data as a stream of bits, least significant first.
// When the data are used up it supplies zero bits and remembers that more
// bits were consumed than the entry holds.
class BitReader {
 public:
  explicit BitReader(CompressedInput& in) : in_(in) {}

  // The next `n` bits (n <= 32) without consuming them.
  std::uint32_t peek(unsigned n) {
    if (count_ < n) fill(n);
    return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1));
  }
  // Consumes `n` bits that peek() has made available.
  void drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
    if (count_ < padding_) {
      padding_ = count_;
      overrun_ = true;
    }
  }
  std::uint32_t take(unsigned n) {
    std::uint32_t v = peek(n);
    drop(n);
    return v;
  }
  // True once a bit beyond the compressed data was consumed.
  bool overrun() const { return overrun_; }

 private:
  void fill(unsigned n) {
    while (count_ < n) {
      std::uint8_t b = 0;
      if (!in_.next(b)) {
        b = 0;
        padding_ += 8;
      }
      bits_ |= std::uint64_t{b} << count_;
      count_ += 8;
    }
  }

  CompressedInput& in_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;    // bits held in bits_
  unsigned padding_ = 0;  // of those, zero bits added after the end
  bool overrun_ = false;
};

}  // namespace parelia::zip
