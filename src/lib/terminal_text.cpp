/*
 * Makes text safe to print by passing printable ASCII and well-formed UTF-8 through and rewriting
 * every other byte in a visible form. utf8_length checks one sequence against the UTF-8 rules.
 * terminal_text walks the bytes and uses that check to tell valid multi-byte characters from stray
 * bytes.
 */
#include "lib/terminal_text.h"

#include <cstddef>

namespace parelia {
namespace {

// The length of the well-formed UTF-8 sequence at text[i], 0 when the bytes
// there are not one.
std::size_t utf8_length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Tighter second-byte bounds for these lead bytes reject overlong forms, surrogates and code
    // points above the Unicode range.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string terminal_text(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      // Flipping bit 0x40 gives the caret letter: ESC 0x1B becomes "^[" and DEL 0x7F becomes "^?".
      out += static_cast<char>(c ^ 0x40);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = utf8_length(text, i); length == 0) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += "M-^";
      out += static_cast<char>((static_cast<unsigned char>(text[i + 1]) - 0x80) ^ 0x40);
      i += 2;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace parelia
