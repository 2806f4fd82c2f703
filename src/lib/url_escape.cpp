/*
 * Copies each unreserved byte as it is and writes every other byte as a percent sign followed by
 * two upper-case hex digits.
 */
#include "lib/url_escape.h"

namespace parelia {

std::string url_escape(std::string_view segment) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (const char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                            byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // A blank, 0x20, gives the digits 2 and 0, so it becomes "%20".
      out += digits[byte >> 4];
      out += digits[byte & 0xF];
    }
  }
  return out;
}

}  // namespace parelia
