// The fields of a submitted wizard form, decoded from the query of a "get"
// address or the body of a "post" (application/x-www-form-urlencoded bytes
// in Windows-1250).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parelia {

class FormFields {
 public:
  // Decodes `data`. A field counts only when a '&' follows it (every wizard
  // form ends with a hidden field for that reason) and decoding stops at the
  // name of that hidden field ("____..."). The last byte is never used (a
  // body may end with a terminating zero). "%XY" with two upper-case
  // hexadecimal digits is the byte XY, except line breaks (0D, 0A), which
  // become "~" as text areas expect, and any other escape is "~"; decoded
  // bytes are never parsed again. Names and values come back in UTF-8.
  static FormFields decode(std::string_view data);

  // The value of the first field named exactly `name`.
  std::optional<std::string> find(std::string_view name) const;

  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace parelia
