// Buffered reading of the archive file in 8192-byte blocks, positioned by
// seeking where the file allows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/files.h"

namespace parelia::zip {

// Raised when a block of the archive cannot be read; it ends the extraction.
struct ArchiveReadError : std::runtime_error {
  ArchiveReadError() : std::runtime_error("archive block read failed") {}
};

class ArchiveInput {
 public:
  static constexpr std::size_t kBlockSize = 8192;

  explicit ArchiveInput(platform::ReadStream& stream) : stream_(stream) {}

  // The next byte. Beyond the end of the archive every byte reads as 0xFF and
  // the end-of-archive flag is set. Throws ArchiveReadError on a read error.
  std::uint8_t byte() {
    if (pos_ == fill_ && !refill()) return 0xFF;
    return buffer_[pos_++];
  }

  // Little-endian 16- and 32-bit values made of byte() calls.
  std::uint16_t u16();
  std::uint32_t u32();

  // Passes over `count` bytes (or to the end of the archive, which sets the
  // end-of-archive flag once the next byte is asked for). What lies beyond
  // the buffer is not read where the file can be positioned. Throws
  // ArchiveReadError on a read error.
  void skip(std::uint64_t count);

  // Goes to `offset` in the archive: inside the buffer, by positioning the
  // file, or forward by reading. False when the place lies behind and the
  // file cannot be positioned (then nothing changed).
  bool seek(std::uint64_t offset);

  // Copies up to `size` buffered or freshly read bytes into `out` and returns
  // how many; 0 at the end of the archive (which sets the flag).
  std::size_t read_some(std::uint8_t* out, std::size_t size);

  // True once a byte beyond the end of the archive was asked for.
  bool at_end() const { return at_end_; }

  // The offset in the archive of the next byte to be read.
  std::uint64_t position() const { return buffer_start_ + pos_; }

 private:
  // Reads the next block; false at the end of the file, which sets the
  // end-of-archive flag and is final (no further read is tried).
  bool refill();

  platform::ReadStream& stream_;
  std::uint8_t buffer_[kBlockSize];
  std::size_t fill_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t buffer_start_ = 0;  // archive offset of buffer_[0]
  bool at_end_ = false;
};

}  // namespace parelia::zip
