/*
 * Parses and edits private-profile INI text. split_lines cuts the text into lines, keeping each
 * line's byte span, and section_header and key_line classify each line. ProfileIndex builds
 * case-folded maps of first sections and first keys for look-ups. profile_set either rewrites one
 * line or splices in a new one, copying every other byte from the original text by those spans.
 * parse_profile_integer applies the integer rule.
 */
#include "lib/profile_ini.h"

#include "lib/text_case.h"

namespace parelia {
namespace {

// One line of the text: its content without the line break, and where the
// line (content plus break) starts and ends in the text.
struct Line {
  // A view into the text passed to split_lines, valid only while that text lives.
  std::string_view content;
  std::size_t begin = 0;
  std::size_t end = 0;  // after the line break
};

// CR LF, a lone CR and a lone LF each end a line. "a\r\nb" gives "a" spanning 0..3 and "b"
// spanning 3..4, and "a\n\rb" gives an empty line between them. Empty text gives no lines.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] != '\n' && text[j] != '\r') ++j;
    std::size_t next = j;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n' && (next == j || text[j] == '\r')) ++next;
    lines.push_back({text.substr(i, j - i), i, next});
    i = next;
  }
  return lines;
}

// The section name of a "[name]" line, or nullopt for other lines.
std::optional<std::string_view> section_header(std::string_view line) {
  std::string_view t = trim_blanks(line);
  // Needs at least two characters; text after the first ']' is ignored, so "[ Main ] ; x" gives
  // "Main".
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim_blanks(t.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c"; comment lines and lines
// with an empty key give nullopt.
std::optional<KeyLine> key_line(std::string_view line) {
  std::string_view t = trim_blanks(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = trim_blanks(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return KeyLine{key, trim_blanks(t.substr(eq + 1))};
}

// At most kMaxProfileValueLength characters of UTF-8 text (never cut inside
// a character).
std::string limit_length(std::string_view value) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Continuation bytes (10xxxxxx) start no character, so the cut falls on the first byte of
    // character 2048 and a multi-byte character is never split.
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    if (chars == kMaxProfileValueLength) return std::string(value.substr(0, i));
    ++chars;
  }
  return std::string(value);
}

// The first break in the text decides, so "a\rb\r\n" gives a lone CR; text without any break gets
// CR LF.
std::string_view line_break_of(std::string_view text) {
  std::size_t i = text.find_first_of("\r\n");
  if (i == std::string_view::npos) return "\r\n";
  if (text[i] == '\r') return (i + 1 < text.size() && text[i + 1] == '\n') ? "\r\n" : "\r";
  return "\n";
}

}  // namespace

// Only space and tab count as blanks, not other control characters.
std::string_view trim_blanks(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

ProfileIndex::ProfileIndex(std::string_view text) {
  Section* current = nullptr;
  for (const Line& line : split_lines(text)) {
    if (auto name = section_header(line.content)) {
      std::string folded = fold_case(*name);
      // Keys of the map are folded names, so "[Main]" and "[MAIN]" are one section.
      auto [it, inserted] = by_name_.try_emplace(folded);
      // A repeated section is read past: the first one wins.
      current = inserted ? &it->second : nullptr;
      // Keeps the name as written, trimmed, for sections().
      if (inserted) section_names_.emplace_back(*name);
      continue;
    }
    // Lines before the first header, and every line of a repeated section, are skipped.
    if (!current) continue;
    if (auto kv = key_line(line.content)) {
      // try_emplace keeps the first value of a repeated key; the value is cut to
      // kMaxProfileValueLength characters before it is stored.
      auto [it, inserted] = current->values.try_emplace(fold_case(kv->key), limit_length(kv->value));
      if (inserted) current->key_names.emplace_back(kv->key);
    }
  }
}

// Trims and folds the arguments just as stored names were, so " main " finds "[MAIN]"; returns a
// copy of the value.
std::optional<std::string> ProfileIndex::find(std::string_view section, std::string_view key) const {
  auto s = by_name_.find(fold_case(trim_blanks(section)));
  if (s == by_name_.end()) return std::nullopt;
  auto k = s->second.values.find(fold_case(trim_blanks(key)));
  if (k == s->second.values.end()) return std::nullopt;
  return k->second;
}

std::vector<std::string> ProfileIndex::keys(std::string_view section) const {
  auto s = by_name_.find(fold_case(trim_blanks(section)));
  return s == by_name_.end() ? std::vector<std::string>{} : s->second.key_names;
}

std::optional<std::int32_t> parse_profile_integer(std::string_view text) {
  std::string_view t = trim_blanks(text);
  bool negative = false;
  // The sign comes before the hexadecimal prefix, so "-0x10" gives -16.
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  } else if (!t.empty() && t[0] == '$') {
    base = 16;
    t.remove_prefix(1);
  }
  // Nothing left after the sign or prefix, as in "-" or "0x", is not a number.
  if (t.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : t) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
    // Hexadecimal may spell the full 32-bit pattern (0xFFFFFFFF is -1).
    if (value > (base == 16 ? 0xFFFFFFFFll : 0x80000000ll)) return std::nullopt;
  }
  // A hexadecimal value above 0x7FFFFFFF is read as a two's complement pattern: 0xFFFFFFFF becomes
  // -1, and "-0xFFFFFFFF" then gives 1.
  if (base == 16 && value > 0x7FFFFFFF) value -= 0x100000000ll;
  if (negative) value = -value;
  // Catches a decimal 2147483648 without a minus sign, which passed the per-digit limit.
  if (value > 0x7FFFFFFF || value < -0x80000000ll) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string profile_set(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
  const std::string_view brk = line_break_of(text);
  const std::string wanted_section = fold_case(trim_blanks(section));
  const std::string wanted_key = fold_case(trim_blanks(key));
  // An added key takes the caller's spelling, trimmed; the value is written as given.
  const std::string new_line = std::string(trim_blanks(key)) + "=" + std::string(value);
  const std::vector<Line> lines = split_lines(text);

  bool in_section = false;
  bool seen_section = false;
  std::size_t insert_at = std::string_view::npos;  // after the section's last non-blank line
  for (const Line& line : lines) {
    if (auto name = section_header(line.content)) {
      // Any header after the matched section ends the search, so keys in a later section of the
      // same name are never changed.
      if (in_section) break;  // the first section of the name ended
      if (!seen_section && fold_case(*name) == wanted_section) {
        in_section = seen_section = true;
        // Starting right after the header lets an empty section receive the key directly beneath
        // it.
        insert_at = line.end;
      }
      continue;
    }
    if (!in_section) continue;
    if (auto kv = key_line(line.content); kv && fold_case(kv->key) == wanted_key) {
      // The key keeps the spelling it has in the file.
      std::string out(text.substr(0, line.begin));
      // The line's leading blanks and the spaces around '=' are dropped while its line break is
      // kept: "  Name = old\r\n" becomes "Name=new\r\n".
      out += std::string(kv->key) + "=" + std::string(value);
      out += text.substr(line.begin + line.content.size());
      return out;
    }
    // Blank lines at the end of the section stay below the added key, before the next header.
    if (!trim_blanks(line.content).empty()) insert_at = line.end;
  }

  if (seen_section) {
    std::string out(text.substr(0, insert_at));
    // The section's last line may lack a break when it ends the text.
    if (insert_at > 0 && text[insert_at - 1] != '\n' && text[insert_at - 1] != '\r') out += brk;
    out += new_line;
    out += brk;
    out += text.substr(insert_at);
    return out;
  }
  // The section is missing: it is appended at the end of the text, after a break when the text
  // does not end with one.
  std::string out(text);
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += brk;
  out += "[";
  out += trim_blanks(section);
  out += "]";
  out += brk;
  out += new_line;
  out += brk;
  return out;
}

}  // namespace parelia
