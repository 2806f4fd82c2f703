/*
 * Formats a Unix time as a local time of day, independent of the machine's locale.
 */
#include "lib/regional_format.h"

#include <ctime>

namespace parelia {
namespace {

std::string two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string long_time(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Only the hour goes unpadded: 9 h 5 min 7 s gives "9:05:07".
  return std::to_string(tm.tm_hour) + ":" + two_digits(tm.tm_min) + ":" + two_digits(tm.tm_sec);
}

}  // namespace parelia
