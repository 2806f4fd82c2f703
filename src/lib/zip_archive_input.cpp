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
  if (count == 0 || at_end_) return;
  seek(position() + count);
}

bool ArchiveInput::seek(std::uint64_t offset) {
  if (!at_end_ && offset >= buffer_start_ && offset - buffer_start_ <= fill_) {
    pos_ = static_cast<std::size_t>(offset - buffer_start_);
    return true;
  }
  // The block is read from one byte before the place, so that a place
  // beyond the end of the archive sets the end-of-archive flag at once and
  // the very end of it does not, as when the bytes are read through.
  const std::uint64_t from = offset == 0 ? 0 : offset - 1;
  if (stream_.seek(from)) {
    buffer_start_ = from;
    fill_ = 0;
    pos_ = 0;
    at_end_ = false;
    if (offset > 0 && refill()) pos_ = 1;
    return true;
  }
  if (offset < position()) return false;
  // A stream that cannot be positioned is read forward.
  std::uint64_t left = offset - position();
  while (left > 0) {
    if (pos_ == fill_ && !refill()) break;
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(left, fill_ - pos_));
    pos_ += step;
    left -= step;
  }
  return true;
}

std::size_t ArchiveInput::read_some(std::uint8_t* out, std::size_t size) {
  if (pos_ == fill_ && !refill()) return 0;
  std::size_t step = std::min(size, fill_ - pos_);
  std::memcpy(out, buffer_ + pos_, step);
  pos_ += step;
  return step;
}

}  // namespace parelia::zip
