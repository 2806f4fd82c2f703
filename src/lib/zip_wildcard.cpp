#include "lib/zip_wildcard.h"

#include <algorithm>
#include <vector>

#include "lib/zip_text.h"

namespace parelia::zip {
namespace {

constexpr std::u32string_view kSmall = U"üéďäčěĺľžôöůýťáíóúňšřŕ";
constexpr std::u32string_view kCapital = U"ÜÉĎÄČĚĹĽŽÔÖŮÝŤÁÍÓÚŇŠŘŔ";
static_assert(kSmall.size() == 22 && kCapital.size() == 22);

// Makes `path` absolute against `current_dir` and resolves "." and ".."
// the way the platform's full-path operation does; '\' separates.
std::string full_path(std::string_view path, std::string_view current_dir) {
  std::string p(path), cwd(current_dir);
  for (char& c : p)
    if (c == '/') c = '\\';
  for (char& c : cwd)
    if (c == '/') c = '\\';
  if (p.empty()) return {};
  std::string root;
  std::string rest;
  auto has_drive = [](const std::string& s) { return s.size() >= 2 && s[1] == ':'; };
  if (has_drive(p)) {
    root = p.substr(0, 2);
    rest = p.substr(2);
  } else if (p[0] == '\\') {
    root = has_drive(cwd) ? cwd.substr(0, 2) : "";
    rest = p;
  } else {
    root = has_drive(cwd) ? cwd.substr(0, 2) : "";
    rest = (has_drive(cwd) ? cwd.substr(2) : cwd) + "\\" + p;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    bool last = end == rest.size();
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != "." && (!part.empty() || last)) {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = root;
  for (std::size_t i = 0; i < parts.size(); ++i) out += "\\" + parts[i];
  if (out == root) out += "\\";
  return out;
}

}  // namespace

char32_t upcase_char(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 32 : c;
  auto at = kSmall.find(c);
  return at == std::u32string_view::npos ? c : kCapital[at];
}

namespace {

// The text with every run of '*' cut to one (the same pattern).
std::u32string collapse_stars(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text)
    if (c != U'*' || out.empty() || out.back() != U'*') out.push_back(c);
  return out;
}

// False when the lengths alone rule a match out: a text without '*' must
// offer a character for every non-'*' character of the other one, and all
// of them when the other one has no '*' either.
bool lengths_allow_match(std::u32string_view a, std::u32string_view b) {
  const auto stars = [](std::u32string_view t) { return static_cast<std::size_t>(std::count(t.begin(), t.end(), U'*')); };
  const std::size_t stars_a = stars(a), stars_b = stars(b);
  if (stars_b == 0 && a.size() - stars_a > b.size()) return false;
  if (stars_a == 0 && b.size() - stars_b > a.size()) return false;
  if (stars_a == 0 && stars_b == 0 && a.size() != b.size()) return false;
  return true;
}

}  // namespace

bool wildcard_match(std::u32string_view a_in, std::u32string_view b_in) {
  // A hostile list line can be megabytes long; most of it is ruled out by
  // the lengths, and what is left runs in two rows of memory.
  if (!lengths_allow_match(a_in, b_in)) return false;
  const std::u32string a = collapse_stars(a_in), b = collapse_stars(b_in);
  // row(i)[j]: a[i..] and b[j..] can still match. Filled from the ends, so
  // the cost stays at (|a|+1)*(|b|+1) steps whatever the texts hold.
  const std::size_t n = a.size(), m = b.size();
  std::vector<char> below(m + 1, 0), row(m + 1, 0);  // rows i+1 and i
  for (std::size_t i = n + 1; i-- > 0;) {
    for (std::size_t j = m + 1; j-- > 0;) {
      if (i == n && j == m) {
        row[j] = 1;
        continue;
      }
      bool ok = false;
      if (i < n && a[i] == U'*') ok = below[j] || (j < m && row[j + 1]);
      if (!ok && j < m && b[j] == U'*') ok = row[j + 1] || (i < n && below[j]);
      if (!ok && i < n && j < m &&
          (a[i] == U'?' || b[j] == U'?' || upcase_char(a[i]) == upcase_char(b[j])))
        ok = below[j + 1];
      row[j] = ok;
    }
    std::swap(below, row);
  }
  return below[0];
}

MaskParts split_for_mask(std::string_view path, std::string_view current_dir) {
  std::string full = full_path(path, current_dir);
  MaskParts parts;
  std::size_t slash = full.rfind('\\');
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  parts.folder = slash == std::string::npos ? std::string() : full.substr(0, slash);
  parts.base = decode_chars(name.substr(0, name.find('.')));
  std::size_t dot = full.rfind('.');
  if (dot != std::string::npos && full.find('\\', dot) == std::string::npos) {
    parts.ext = decode_chars(std::string_view(full).substr(dot + 1));
    if (parts.ext.size() > 3) parts.ext.resize(3);
  }
  return parts;
}

bool mask_selects(const MaskParts& mask, const MaskParts& entry) {
  return mask.folder == entry.folder && wildcard_match(mask.base, entry.base) &&
         wildcard_match(mask.ext, entry.ext);
}

}  // namespace parelia::zip
