#include "lib/zip_text.h"


namespace parelia::zip {
namespace {

// Length of the UTF-8 sequence at `i` (1 to 4), or 0 when it is not valid.
std::size_t utf8_sequence(std::string_view s, std::size_t i, char32_t& out) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    out = b;
    return 1;
  }
  std::size_t n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  char32_t c = b & (0x3F >> (n - 1));
  for (std::size_t k = 1; k < n; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  if ((n == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
      (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
    return 0;
  out = c;
  return n;
}

}  // namespace

std::u32string decode_chars(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    std::size_t n = utf8_sequence(utf8, i, c);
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
