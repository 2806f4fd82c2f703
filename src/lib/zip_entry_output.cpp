#include "lib/zip_entry_output.h"

namespace parelia::zip {

void EntryOutput::flush() {
  if (pos_ == 0) return;
  // The CRC is taken per block rather than per byte: the same value, faster.
  crc_ = crc32_update(crc_, buffer_, pos_);
  flushed_ += pos_;
  std::size_t size = pos_;
  pos_ = 0;
  if (!target_.write(buffer_, size)) throw TargetWriteError();
}

}  // namespace parelia::zip
