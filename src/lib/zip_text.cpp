/*
 * Splits UTF-8 text into code points. Any byte that starts no valid sequence passes through as its
 * own value, so decoding never fails.
 */
#include "lib/zip_text.h"

#include "lib/encoding.h"

namespace parelia::zip {

std::u32string decode_chars(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    std::size_t n = decode_utf8_at(utf8, i, c);
    if (n == 0) {
      c = static_cast<unsigned char>(utf8[i]);
      n = 1;
    }
    out.push_back(c);
    i += n;
  }
  return out;
}

}  // namespace parelia::zip
