#include "engine/config_value.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace parelia {
namespace {

constexpr const char* kMark = "§";

// Decimal digits with an optional sign, blanks around them allowed, within
// 32 bits. No "$" or "0x" hexadecimal: a statement gets the number the user
// typed, never a different reading of it.
std::optional<std::string> whole_number(const std::string& input) {
  const auto first = input.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = input.find_last_not_of(" \t");
  std::size_t i = first;
  const bool negative = input[i] == '-';
  if (input[i] == '-' || input[i] == '+') ++i;
  if (i > last) return std::nullopt;
  std::int64_t value = 0;
  for (; i <= last; ++i) {
    if (input[i] < '0' || input[i] > '9') return std::nullopt;
    value = value * 10 + (input[i] - '0');
    if (value > 0x80000000ll) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFF) return std::nullopt;
  return std::to_string(value);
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
  // A number beyond the range of a double is none: "inf" must never reach
  // a statement.
  const double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  // From 10^12 on a double holds no thousandths to round, and scaling it by
  // 1000 would lose digits it does hold (or overflow).
  const double rounded = std::fabs(value) < 1e12 ? std::round(value * 1000.0) / 1000.0 : value;
  char buffer[400];  // the largest double has 309 digits
  std::snprintf(buffer, sizeof buffer, "%.3f", rounded);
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
