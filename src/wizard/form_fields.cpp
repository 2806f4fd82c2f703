/*
 * Splits URL-encoded form bytes in one pass: characters build a current token, which '=' stores as
 * the name and '&' as the value of the pair at a 1-based index that only '&' advances. Afterwards
 * every pair is converted from Windows-1250 to UTF-8, and find returns the first match in stored
 * order.
 */
#include "wizard/form_fields.h"

#include "lib/encoding.h"

namespace parelia {
namespace {

int upper_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char decode_escape(char high, char low) {
  const int h = upper_hex_digit(high);
  const int l = upper_hex_digit(low);
  if (h < 0 || l < 0) return '~';
  const int byte = h * 16 + l;
  if (byte == 0x0D || byte == 0x0A) return '~';
  return static_cast<char>(byte);
}

}  // namespace

// Example: "a=x+y&b=%41&____=1&" gives ("a","x y") and ("b","A"), and the loop stops at the hidden
// name.
FormFields FormFields::decode(std::string_view data) {
  std::vector<std::pair<std::string, std::string>> raw;
  std::string current;
  std::size_t index = 1;
  auto pair_at = [&](std::size_t i) -> std::pair<std::string, std::string>& {
    if (raw.size() < i) raw.resize(i);
    return raw[i - 1];
  };
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    const char c = data[i];
    if (c == '%') {
      // An escape cut off by the end of data appends nothing, and the skip of two still ends the
      // loop.
      if (i + 2 < data.size()) current += decode_escape(data[i + 1], data[i + 2]);
      i += 2;
    } else if (c == '&') {
      pair_at(index).second = current;
      current.clear();
      ++index;
    } else if (c == '+') {
      current += ' ';
    } else if (c == '=') {
      if (current.starts_with("____")) break;
      pair_at(index).first = current;
      current.clear();
    } else {
      current += c;
    }
  }
  FormFields fields;
  fields.pairs_.reserve(raw.size());
  for (const auto& [name, value] : raw) fields.pairs_.emplace_back(cp1250_to_utf8(name), cp1250_to_utf8(value));
  return fields;
}

std::optional<std::string> FormFields::find(std::string_view name) const {
  for (const auto& [n, v] : pairs_)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace parelia
