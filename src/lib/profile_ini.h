// Private-profile INI rules on text already decoded to UTF-8: the reading and
// writing rules every INI file of the system follows.
//
// Reading: section and key names are matched without regard to case; the
// first section of a name and the first key of a name in it win; blanks
// around names and values are trimmed; a value is at most 2047 characters;
// lines starting with ';' are comments; lines without '=' are ignored.
// Writing changes only the line of the key (or adds the key or the section)
// and keeps every other byte of the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parelia {

inline constexpr std::size_t kMaxProfileValueLength = 2047;

// A parsed INI text for fast repeated look-ups.
class ProfileIndex {
 public:
  explicit ProfileIndex(std::string_view text);

  // The value of section/key; nullopt when the section or key is missing.
  std::optional<std::string> find(std::string_view section, std::string_view key) const;
  // Names of the sections in file order (first occurrences only).
  const std::vector<std::string>& sections() const { return section_names_; }
  // Names of the keys of a section in file order (first occurrences only);
  // empty when the section is missing.
  std::vector<std::string> keys(std::string_view section) const;

 private:
  struct Section {
    std::vector<std::string> key_names;
    std::unordered_map<std::string, std::string> values;  // folded key -> value
  };
  std::vector<std::string> section_names_;
  std::unordered_map<std::string, Section> by_name_;  // folded name -> first section
};

// Integer rule: optional sign, then decimal digits, or hexadecimal digits after
// "0x" or "$"; surrounding blanks allowed. Returns nullopt for anything else
// or a value outside 32 bits.
std::optional<std::int32_t> parse_profile_integer(std::string_view text);

// `text` with section/key set to `value`: the first such key's line is
// replaced (the key keeps its spelling); a missing key is added at the end of the first such section; a
// missing section is added at the end of the text. New lines use the text's
// first line break (CR LF when it has none).
std::string profile_set(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// Blanks (space, tab) removed from both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace parelia
