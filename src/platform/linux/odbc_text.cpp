/*
 * Converts between UTF-8 and the UTF-16 SQLWCHAR text of the ODBC wide calls, using surrogate
 * pairs for code points above U+FFFF.
 */
#include "platform/linux/odbc_text.h"

#include "lib/encoding.h"

namespace parelia::platform {

WideText to_wide(const std::string& text) {
  WideText out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of continuation bytes and the bits it keeps: for "é" (C3 A9),
    // 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    ++i;
    // Stops at the end of the text, so a sequence cut short keeps the bits read so far.
    for (int k = 0; k < extra && i < text.size(); ++k, ++i)
      code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    if (code >= 0x10000) {
      // For example, U+1F600 becomes 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
      // 0xDE00.
      code -= 0x10000;
      out += static_cast<SQLWCHAR>(0xD800 + (code >> 10));
      out += static_cast<SQLWCHAR>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<SQLWCHAR>(code);
    }
  }
  return out;
}

std::string from_wide(const SQLWCHAR* text, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one is recombined; a surrogate without its partner
      // becomes U+FFFD.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    append_utf8(out, code);
  }
  return out;
}

}  // namespace parelia::platform
