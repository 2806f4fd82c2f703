#include "lib/text_case.h"

#include <vector>

#include "lib/encoding.h"

namespace parelia {
namespace {

// Marks a byte that is not part of well-formed UTF-8 (kept as it is).
constexpr char32_t kRawByte = 0x80000000u;

// The code point at `i` (or the raw byte, marked), advancing `i` past it.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  char32_t cp;
  const std::size_t length = decode_utf8_at(s, i, cp);
  if (length == 0) return kRawByte | static_cast<unsigned char>(s[i++]);
  i += length;
  return cp;
}

char32_t lower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  // Latin Extended-A pairs capital (even) with small (odd), except the range
  // 0x139..0x148 and 0x179..0x17E, where the capital is odd.
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1) ? cp + 1 : cp;
  if (cp >= 0x100 && cp <= 0x177 && cp != 0x130 && cp != 0x138) return (cp & 1) ? cp : cp + 1;
  if (cp == 0x178) return 0xFF;
  return cp;
}

// Appends a decoded code point, or the raw byte it stood for.
void append_decoded(std::string& out, char32_t cp) {
  if (cp & kRawByte)
    out += static_cast<char>(cp & 0xFF);
  else
    append_utf8(out, cp);
}

std::vector<char32_t> folded_code_points(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(lower(next_code_point(s, i)));
  return out;
}

}  // namespace

std::string fold_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) append_decoded(out, lower(next_code_point(text, i)));
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (lower(next_code_point(a, i)) != lower(next_code_point(b, j))) return false;
  return i == a.size() && j == b.size();
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  const std::vector<char32_t> p = folded_code_points(pattern);
  const std::vector<char32_t> n = folded_code_points(name);
  // Iterative matching with one back-track point for the last '*'.
  std::size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      resume = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

}  // namespace parelia
