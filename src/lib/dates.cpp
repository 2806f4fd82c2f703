/*
 * Formats Unix seconds as a local calendar date and clock time by breaking them down with
 * localtime_r and assembling the fields by hand, so the output never depends on the process
 * locale.
 */
#include "lib/dates.h"

#include <ctime>

namespace parelia {
namespace {

std::tm local_time(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string two_digits(int value) {
  std::string text = std::to_string(value);
  // Pads only single digits: 5 gives "05", 42 stays "42".
  if (value < 10) text.insert(text.begin(), '0');
  return text;
}

}  // namespace

std::string short_date(std::int64_t unix_seconds) {
  const std::tm local = local_time(unix_seconds);
  return std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
         std::to_string(local.tm_year + 1900);
}

std::string long_time(std::int64_t unix_seconds) {
  const std::tm local = local_time(unix_seconds);
  return std::to_string(local.tm_hour) + ":" + two_digits(local.tm_min) + ":" +
         two_digits(local.tm_sec);
}

}  // namespace parelia
