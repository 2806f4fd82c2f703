// Decoded bytes of one entry on their way to the target file, through an
// 8192-byte buffer, with the running CRC and the count of bytes written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <stdexcept>

#include "lib/zip_crc32.h"
#include "platform/files.h"

namespace parelia::zip {

// Raised when a block cannot be written to the target; it ends the extraction.
struct TargetWriteError : std::runtime_error {
  TargetWriteError() : std::runtime_error("target block write failed") {}
};

class EntryOutput {
 public:
  static constexpr std::size_t kBlockSize = 8192;

  explicit EntryOutput(platform::WriteStream& target) : target_(target) {}

  void put(std::uint8_t b) {
    buffer_[pos_++] = b;
    if (pos_ == kBlockSize) flush();
  }

  // Puts `size` bytes at once.
  void put_block(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      std::size_t step = std::min(size, kBlockSize - pos_);
      std::memcpy(buffer_ + pos_, data, step);
      pos_ += step;
      data += step;
      size -= step;
      if (pos_ == kBlockSize) flush();
    }
  }

  // Bytes decoded so far (written and buffered).
  std::uint64_t written() const { return flushed_ + pos_; }

  // The finished CRC-32 of every byte decoded so far.
  std::uint32_t crc() const { return ~crc32_update(crc_, buffer_, pos_); }

  // True when the bytes flushed so far begin as a program file does: an ELF
  // header or a "#!" interpreter line.
  bool begins_like_program() const { return begins_like_program_; }

  // Writes the buffered bytes to the target. Throws TargetWriteError.
  void flush();

 private:
  platform::WriteStream& target_;
  std::uint8_t buffer_[kBlockSize];
  std::size_t pos_ = 0;
  std::uint64_t flushed_ = 0;
  std::uint32_t crc_ = kCrcInitial;  // register over the flushed bytes
  bool begins_like_program_ = false;
};

}  // namespace parelia::zip
