/*
 * Loads an INI file into memory once, serves every read from that copy, and writes the whole
 * content back only on request. The constructor decodes the bytes, splits them into lines and
 * fills an ordered list of sections, each holding an ordered list of key/value pairs. Every lookup
 * goes through find_section and equals_ignore_case, so letter case never matters. Writes change
 * only the memory copy until UpdateFile rebuilds the text with CRLF line ends, in the encoding the
 * file was read in. TbsINIFile marks each change, and in release decides from the file's state
 * whether to write.
 */
#include "lib/tbs_ini_file.h"

#include <algorithm>
#include <cstdlib>

#include "lib/profile_ini.h"
#include "lib/text_case.h"

namespace parelia {
namespace {

// Accepts CRLF, a lone CR or a lone LF as a line end. "a\r\nb\n" gives "a" and "b" with no empty
// line after the final break, while "a\n\nb" keeps the empty middle line.
void split_into_lines(const std::string& text, std::vector<std::string_view>& lines) {
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\r\n");
    lines.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    // A CR directly followed by LF is one break, not two.
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
    rest.remove_prefix(next);
  }
}

}  // namespace

TMemIniFile::TMemIniFile(platform::FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {
  auto bytes = files_.read_file(path_);
  if (!bytes) {
    // A file that is there but cannot be read is not empty: writing the
    // content back would replace it with the few keys set since.
    unreadable_ = files_.file_exists(path_);
    return;
  }
  // The detected encoding is kept so that UpdateFile writes the text back the same way.
  DecodedText decoded = decode_file_text(*bytes);
  encoding_ = decoded.encoding;
  std::vector<std::string_view> lines;
  split_into_lines(decoded.text, lines);
  Section* current = nullptr;
  for (std::string_view raw : lines) {
    std::string_view line = trim_blanks(raw);
    // Blank lines and lines starting with ';' carry no data and are dropped, so a write-back loses
    // them.
    if (line.empty() || line.front() == ';') continue;
    // A repeated section header, in any case, continues the first section of that name instead of
    // adding a second one.
    if (line.front() == '[' && line.back() == ']') {
      std::string name(trim_blanks(line.substr(1, line.size() - 2)));
      current = find_section(name);
      if (!current) {
        sections_.push_back({name, {}});
        current = &sections_.back();
      }
      continue;
    }
    // Key lines before the first header belong to no section and are dropped.
    if (!current) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". A repeated key is kept as
    // a second pair; ReadString and WriteString act on the first one.
    current->values.emplace_back(std::string(trim_blanks(line.substr(0, eq))),
                                 std::string(trim_blanks(line.substr(eq + 1))));
  }
}

TMemIniFile::Section* TMemIniFile::find_section(const std::string& name) {
  for (auto& s : sections_)
    if (equals_ignore_case(s.name, name)) return &s;
  return nullptr;
}

// Shares the lookup of the non-const overload, which only searches and changes nothing.
const TMemIniFile::Section* TMemIniFile::find_section(const std::string& name) const {
  return const_cast<TMemIniFile*>(this)->find_section(name);
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& default_value) const {
  if (const Section* s = find_section(section))
    for (const auto& [k, v] : s->values)
      if (equals_ignore_case(k, key)) return v;
  return default_value;
}

std::int32_t TMemIniFile::ReadInteger(const std::string& section, const std::string& key,
                                      std::int32_t default_value) const {
  // A missing key is read as empty text and goes through the same parse, so parse_profile_integer
  // alone decides when the default applies.
  return parse_profile_integer(ReadString(section, key, "")).value_or(default_value);
}

double TMemIniFile::ReadFloat(const std::string& section, const std::string& key,
                              double default_value) const {
  std::string text(trim_blanks(ReadString(section, key, "")));
  // Lets a comma serve as the decimal separator: " 1,5 " is trimmed and becomes "1.5", read as
  // 1.5.
  std::replace(text.begin(), text.end(), ',', '.');
  if (text.empty()) return default_value;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "1.5x" stops strtod at 'x' and gives the default.
  return (end && *end == '\0') ? value : default_value;
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = find_section(section))
    for (const auto& kv : s->values) keys.push_back(kv.first);
  return keys;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  Section* s = find_section(section);
  if (!s) {
    // Writing into a missing section creates that section at the end, after all sections read from
    // the file.
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  // A line break inside the value would start a line (or a section) of its
  // own in the file.
  std::string one_line = value;
  for (char& c : one_line)
    if (c == '\r' || c == '\n') c = ' ';
  for (auto& kv : s->values)
    if (equals_ignore_case(kv.first, key)) {
      kv.second = std::move(one_line);
      return;
    }
  // A new key goes after the existing keys of its section.
  s->values.emplace_back(key, std::move(one_line));
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key) {
  if (Section* s = find_section(section))
    std::erase_if(s->values, [&](const auto& kv) { return equals_ignore_case(kv.first, key); });
}

void TMemIniFile::EraseSection(const std::string& section) {
  std::erase_if(sections_, [&](const Section& s) { return equals_ignore_case(s.name, section); });
}

bool TMemIniFile::UpdateFile() {
  // Returns without writing, so that a file whose content was never loaded is not overwritten by
  // the few keys set since.
  if (unreadable_) return false;
  std::string text;
  for (const auto& s : sections_) {
    text += "[" + s.name + "]\r\n";
    for (const auto& [k, v] : s.values) text += k + "=" + v + "\r\n";
    // Each section is followed by an empty line, which the constructor skips on the next load.
    text += "\r\n";
  }
  return files_.write_file(path_, encode_file_text(text, encoding_));
}

TbsINIFile::TbsINIFile(platform::FileSystem& files, platform::UserInterface& ui, std::string path)
    : TMemIniFile(files, std::move(path)), ui_(ui) {}

TbsINIFile::~TbsINIFile() { release(); }

void TbsINIFile::WriteString(const std::string& section, const std::string& key,
                             const std::string& value) {
  TMemIniFile::WriteString(section, key, value);
  // Set even when the call changed nothing, for example when the value written is equal to the old
  // one; release then writes the file back.
  modified_ = true;
}

void TbsINIFile::DeleteKey(const std::string& section, const std::string& key) {
  TMemIniFile::DeleteKey(section, key);
  modified_ = true;
}

void TbsINIFile::EraseSection(const std::string& section) {
  TMemIniFile::EraseSection(section);
  modified_ = true;
}

bool TbsINIFile::UpdateFile() {
  bool ok = TMemIniFile::UpdateFile();
  // Cleared even after a failed write; the caller learns of the failure only from the result.
  modified_ = false;
  return ok;
}

void TbsINIFile::release() {
  // The destructor calls this too, so an explicit release followed by destruction writes at most
  // once.
  if (released_) return;
  released_ = true;
  if (files_.file_exists(FileName())) {
    if (files_.is_read_only(FileName())) {
      // Only a changed file gets a message; an unchanged one loses nothing by not being written.
      if (modified_) ui_.message_box("", "File \"" + FileName() + "\" is read-only");
      return;
    }
    if (modified_ && !UpdateFile()) report_failed_update();
    return;
  }
  // A missing file is first created empty, and UpdateFile fills it only when that creation
  // succeeded. A content without sections creates no file.
  if (has_sections() && files_.write_file(FileName(), "") && !UpdateFile()) report_failed_update();
}

void TbsINIFile::report_failed_update() {
  ui_.message_box("", "File \"" + FileName() + "\" could not be written");
}

}  // namespace parelia
