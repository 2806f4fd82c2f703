#include "engine/config_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lib/profile_ini.h"

namespace parelia {
namespace {

constexpr const char* kMark = "§";

std::optional<std::string> whole_number(const std::string& input) {
  const auto value = parse_profile_integer(input);
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

// A decimal number written with a comma (or a first "."), as a Slovak
// workstation reads it.
std::optional<std::string> decimal_number(std::string input) {
  if (const auto dot = input.find('.'); dot != std::string::npos) input[dot] = ',';
  const auto first = input.find_first_not_of(' ');
  const auto last = input.find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string text = input.substr(first, last - first + 1);
  // Only digits, one comma and a leading sign; no exponent, no hex.
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  bool digits = false, comma = false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] >= '0' && text[k] <= '9') {
      digits = true;
    } else if (text[k] == ',' && !comma) {
      comma = true;
      text[k] = '.';
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.3f", std::round(value * 1000.0) / 1000.0);
  std::string out = buffer;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

std::string quoted_text(const std::string& input) {
  std::string out = " '";
  for (char c : input) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "' ";
}

}  // namespace

std::optional<std::string> config_substitution_value(int type, const std::string& input) {
  if (type == 1 || type == 2) {
    const auto number = type == 1 ? whole_number(input) : decimal_number(input);
    if (!number) return std::nullopt;
    return " " + *number + " ";
  }
  return quoted_text(input);
}

std::string substitute_value(const std::string& line, const std::string& value) {
  const std::string mark = kMark;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(mark, start)) != std::string::npos; start = at + mark.size())
    out.append(line, start, at - start).append(value);
  return out.append(line, start);
}

}  // namespace parelia
