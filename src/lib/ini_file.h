// An INI file on disk with the private-profile semantics: every read sees the
// file as it is now, every write reaches the disk before it returns. Reads
// are served from a parsed copy that is refreshed whenever the file changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/encoding.h"
#include "lib/profile_ini.h"
#include "platform/files.h"

namespace parelia {

class IniFile {
 public:
  IniFile(platform::FileSystem& files, std::string path);

  const std::string& path() const { return path_; }

  // The stored value, or `default_value` when the file, section or key is
  // missing. Values are at most 2047 characters, blanks around them trimmed.
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& default_value = {});
  // The value as a decimal or "0x"/"$" hexadecimal integer; `default_value`
  // when missing or not a number.
  std::int32_t read_integer(const std::string& section, const std::string& key,
                            std::int32_t default_value);
  // read_integer != 0; `default_value` when missing or not a number.
  bool read_bool(const std::string& section, const std::string& key, bool default_value);
  // True when the section holds the key.
  bool value_exists(const std::string& section, const std::string& key);
  // Section names in file order.
  std::vector<std::string> read_sections();

  // Writes section/key = value at once, creating the file (not its folder),
  // the section or the key when missing and keeping the rest of the file byte
  // for byte (a line that is not changed keeps its exact bytes, even ones its
  // encoding cannot read). An existing file keeps its encoding; a new one is
  // Windows-1250. The file is locked from reading to writing, so concurrent
  // writers do not lose each other's changes. Returns false when the file
  // could not be locked or written.
  bool write_string(const std::string& section, const std::string& key, const std::string& value);

 private:
  // Brings the parsed copy up to date; false when the file is missing.
  bool refresh();

  platform::FileSystem& files_;
  std::string path_;
  std::optional<platform::FileStamp> stamp_;
  std::unique_ptr<ProfileIndex> index_;
};

}  // namespace parelia
