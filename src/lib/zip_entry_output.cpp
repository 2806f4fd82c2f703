#include "lib/zip_entry_output.h"

#include <string_view>

namespace parelia::zip {

void EntryOutput::flush() {
  if (pos_ == 0) return;
  // The CRC is taken per block rather than per byte: the same value, faster.
  crc_ = crc32_update(crc_, buffer_, pos_);
  // The first block holds the whole start of the file (a block is larger
  // than any header looked at).
  if (flushed_ == 0) {
    const std::string_view head(reinterpret_cast<const char*>(buffer_), pos_);
    begins_like_program_ = head.starts_with("\x7f" "ELF") || head.starts_with("#!");
  }
  flushed_ += pos_;
  std::size_t size = pos_;
  pos_ = 0;
  if (!target_.write(buffer_, size)) throw TargetWriteError();
}

}  // namespace parelia::zip
