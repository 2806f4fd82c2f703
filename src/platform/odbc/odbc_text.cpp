/*
 * Converts text between UTF-8 and SQLWCHAR units; the way back joins surrogate pairs by hand.
 */
#include "platform/odbc/odbc_text.h"

#include "lib/encoding.h"

namespace parelia::platform {

WideText to_wide(const std::string& text) {
  const std::u16string units = utf8_to_utf16(text);
  return WideText(units.begin(), units.end());
}

std::string from_wide(const SQLWCHAR* text, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // High 0xD83D then low 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; i skips the low
      // unit.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    append_utf8(out, code);
  }
  return out;
}

}  // namespace parelia::platform
