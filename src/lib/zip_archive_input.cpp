#include "lib/zip_archive_input.h"

#include <algorithm>
#include <cstring>

namespace parelia::zip {

bool ArchiveInput::refill() {
  if (at_end_) return false;
  std::int64_t got = stream_.read(buffer_, kBlockSize);
  if (got < 0) throw ArchiveReadError();
  buffer_start_ += fill_;
  fill_ = static_cast<std::size_t>(got);
  pos_ = 0;
  at_end_ = got == 0;
  return got > 0;
}

std::uint16_t ArchiveInput::u16() {
  std::uint16_t lo = byte();
  return static_cast<std::uint16_t>(lo | byte() << 8);
}

std::uint32_t ArchiveInput::u32() {
  std::uint32_t lo = u16();
  return lo | static_cast<std::uint32_t>(u16()) << 16;
}

void ArchiveInput::skip(std::uint64_t count) {
  while (count > 0) {
    if (pos_ == fill_ && !refill()) return;
    std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, fill_ - pos_));
    pos_ += step;
    count -= step;
  }
}

std::size_t ArchiveInput::read_some(std::uint8_t* out, std::size_t size) {
  if (pos_ == fill_ && !refill()) return 0;
  std::size_t step = std::min(size, fill_ - pos_);
  std::memcpy(out, buffer_ + pos_, step);
  pos_ += step;
  return step;
}

}  // namespace parelia::zip
