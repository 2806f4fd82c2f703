/*
 * Small text helpers that work on bytes: cutting at a delimiter, trimming bytes up to space,
 * taking a file name's stem, and decoding quoted values whose '#' codes are read as Windows-1250
 * bytes.
 */
#include "lib/string_utils.h"

#include "lib/encoding.h"

namespace parelia {

std::string text_before(char delimiter, std::string_view text) {
  // find gives npos when the delimiter is absent, and substr then takes the whole text.
  return std::string(text.substr(0, text.find(delimiter)));
}

std::string trim_controls(std::string_view text) {
  // Compared as unsigned, so bytes from 0x80 up are never trimmed.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string name_without_extension(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  // The last dot decides: "a.b.c" gives "a.b" and ".ini" gives "".
  return dot == std::string_view::npos ? std::string{} : std::string(name.substr(0, dot));
}

std::string decode_quoted_value(std::string_view text) {
  if (text.size() < 2) return {};
  std::string out;
  bool in_quotes = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'') {
      // A quote at position 0 opens quoted text; later single quotes toggle in and out.
      if (i == 0) {
        in_quotes = true;
        ++i;
      } else if (i + 1 < text.size() && text[i + 1] == '\'') {
        // A doubled quote outside quotes adds nothing.
        if (in_quotes) out += '\'';
        i += 2;
      } else {
        in_quotes = !in_quotes;
        ++i;
        // After a closing quote only '#' or the end may follow, so 'abc'x gives "".
        if (!in_quotes && i < text.size() && text[i] != '#') return {};
      }
    } else if (c == '#' && !in_quotes) {
      ++i;
      unsigned code = 0;
      bool digits = false;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Kept within 16 bits, of which the low byte is used: #321 gives 65, "A".
        code = (code * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFFF;
        digits = true;
        ++i;
      }
      const char byte = static_cast<char>(digits ? (code & 0xFF) : 255);
      out += cp1250_to_utf8(std::string_view(&byte, 1));
    } else {
      out += c;
      ++i;
    }
  }
  // Text that ends inside quotes gives the empty text.
  return in_quotes ? std::string{} : out;
}

}  // namespace parelia
