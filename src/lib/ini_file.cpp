#include "lib/ini_file.h"

namespace parelia {
namespace {

struct TextLine {
  std::string_view content;
  std::string_view line_break;  // "\r\n", "\r", "\n" or empty at the end
};

std::vector<TextLine> lines_of(std::string_view text) {
  std::vector<TextLine> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) j = text.size();
    std::size_t next = j;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n' && (next == j || text[j] == '\r')) ++next;
    lines.push_back({text.substr(i, j - i), text.substr(j, next - j)});
    i = next;
  }
  return lines;
}

// The bytes of `new_text` as the file stores them, where every line that the
// change left alone keeps its bytes from `old_bytes` exactly: a byte the
// decoding could not take as it stands (a stray byte in a UTF-8 file) is
// never rewritten in another line.
std::string keep_unchanged_lines(std::string_view old_bytes, std::string_view old_text,
                                 std::string_view new_text, TextEncoding encoding) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const bool bom = encoding == TextEncoding::utf8_bom;
  if (bom && old_bytes.substr(0, 3) == kBom) old_bytes.remove_prefix(3);
  const std::vector<TextLine> raw = lines_of(old_bytes);
  const std::vector<TextLine> before = lines_of(old_text);
  const std::vector<TextLine> after = lines_of(new_text);
  if (raw.size() != before.size()) return encode_file_text(new_text, encoding);
  auto encoded = [&](std::string_view text) {
    return encoding == TextEncoding::windows1250 ? utf8_to_cp1250(text) : std::string(text);
  };

  std::size_t same_start = 0;
  while (same_start < before.size() && same_start < after.size() &&
         before[same_start].content == after[same_start].content)
    ++same_start;
  std::size_t same_end = 0;
  while (same_end < before.size() - same_start && same_end < after.size() - same_start &&
         before[before.size() - 1 - same_end].content == after[after.size() - 1 - same_end].content)
    ++same_end;

  std::string out = bom ? std::string(kBom) : std::string();
  for (std::size_t i = 0; i < same_start; ++i) {
    out += raw[i].content;
    out += after[i].line_break;
  }
  for (std::size_t i = same_start; i < after.size() - same_end; ++i) {
    out += encoded(after[i].content);
    out += after[i].line_break;
  }
  for (std::size_t k = 0; k < same_end; ++k) {
    out += raw[raw.size() - same_end + k].content;
    out += after[after.size() - same_end + k].line_break;
  }
  return out;
}

}  // namespace

IniFile::IniFile(platform::FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {}

bool IniFile::refresh() {
  auto now = files_.stamp(path_);
  if (!now) {
    stamp_.reset();
    index_.reset();
    return false;
  }
  if (index_ && stamp_ == now) return true;
  auto bytes = files_.read_file(path_);
  if (!bytes) {
    stamp_.reset();
    index_.reset();
    return false;
  }
  index_ = std::make_unique<ProfileIndex>(decode_file_text(*bytes).text);
  stamp_ = now;
  return true;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& default_value) {
  if (!refresh()) return default_value;
  auto value = index_->find(section, key);
  return value ? *value : default_value;
}

std::int32_t IniFile::read_integer(const std::string& section, const std::string& key,
                                   std::int32_t default_value) {
  if (!refresh()) return default_value;
  auto value = index_->find(section, key);
  if (!value) return default_value;
  return parse_profile_integer(*value).value_or(default_value);
}

bool IniFile::read_bool(const std::string& section, const std::string& key, bool default_value) {
  return read_integer(section, key, default_value ? 1 : 0) != 0;
}

bool IniFile::value_exists(const std::string& section, const std::string& key) {
  return refresh() && index_->find(section, key).has_value();
}

std::vector<std::string> IniFile::read_sections() {
  return refresh() ? index_->sections() : std::vector<std::string>{};
}

bool IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  // Another writer (a second installer, a module) must not change the file
  // between our reading and our writing, or one of the changes is lost.
  auto lock = files_.lock_for_update(path_);
  if (!lock) return false;
  std::string bytes;
  DecodedText current;
  if (files_.file_exists(path_)) {
    auto read = files_.read_file(path_);
    if (!read) return false;
    bytes = std::move(*read);
    current = decode_file_text(bytes);
  }
  // A line break inside the value would split the line and corrupt the file.
  std::string one_line = value;
  for (char& c : one_line)
    if (c == '\r' || c == '\n') c = ' ';
  std::string text = profile_set(current.text, section, key, one_line);
  if (!files_.write_file(path_, keep_unchanged_lines(bytes, current.text, text, current.encoding)))
    return false;
  index_.reset();
  return true;
}

}  // namespace parelia
