#include "lib/ini_file.h"

namespace parelia {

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
  DecodedText current;
  if (files_.file_exists(path_)) {
    auto bytes = files_.read_file(path_);
    if (!bytes) return false;
    current = decode_file_text(*bytes);
  }
  // A line break inside the value would split the line and corrupt the file.
  std::string one_line = value;
  for (char& c : one_line)
    if (c == '\r' || c == '\n') c = ' ';
  std::string text = profile_set(current.text, section, key, one_line);
  if (!files_.write_file(path_, encode_file_text(text, current.encoding))) return false;
  index_.reset();
  return true;
}

}  // namespace parelia
