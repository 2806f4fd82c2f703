/*
 * Wraps text in double quotes as a JSON string literal, first decoding it from Windows-1250 to
 * UTF-8 when the bytes are not valid UTF-8.
 */
#include "lib/json_text.h"

#include <cstdio>

#include "lib/encoding.h"

namespace parelia {

std::string json_string(const std::string& raw) {
  const std::string text = is_valid_utf8(raw) ? raw : cp1250_to_utf8(raw);
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace parelia
