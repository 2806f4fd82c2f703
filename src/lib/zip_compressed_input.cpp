#include "lib/zip_compressed_input.h"

#include <algorithm>

namespace parelia::zip {

std::size_t CompressedInput::take_block(std::uint8_t* out, std::size_t size) {
  size = std::min<std::size_t>(size, remaining_);
  if (size == 0) return 0;
  if (progress_) {
    // The event is raised per byte, as the decoders do.
    std::size_t n = 0;
    while (n < size && next(out[n])) ++n;
    return n;
  }
  std::size_t got = archive_.read_some(out, size);
  remaining_ = got == 0 ? 0 : remaining_ - static_cast<std::uint32_t>(got);
  return got;
}

}  // namespace parelia::zip
