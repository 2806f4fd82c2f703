#include "lib/zip_dos_time.h"

#include <ctime>

namespace parelia::zip {

std::int64_t dos_to_unix_time(std::uint16_t dos_date, std::uint16_t dos_time) {
  std::tm tm{};
  tm.tm_year = 80 + (dos_date >> 9);
  tm.tm_mon = ((dos_date >> 5) & 15) - 1;
  tm.tm_mday = dos_date & 31;
  tm.tm_hour = dos_time >> 11;
  tm.tm_min = (dos_time >> 5) & 63;
  tm.tm_sec = (dos_time & 31) * 2;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

DosStamp unix_to_dos_time(std::int64_t unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return {static_cast<std::uint16_t>(1 << 5 | 1), 0};
  // The last moment the format can hold, rather than a year that wraps round.
  if (tm.tm_year > 80 + 127) return {static_cast<std::uint16_t>(127 << 9 | 12 << 5 | 31), static_cast<std::uint16_t>(23 << 11 | 59 << 5 | 29)};
  DosStamp s;
  s.date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  s.time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return s;
}

}  // namespace parelia::zip
