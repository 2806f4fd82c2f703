#include "lib/zip_dos_time.h"

#include <climits>
#include <cstdint>
#include <ctime>

namespace parelia::zip {

namespace {

// mktime looks at the time zone file again on every call (a system call
// each time). The offset from local time does not change within an hour,
// so the start of each hour is resolved once and the minutes and seconds
// are added to it. The last few hours asked for are kept.
struct HourStart {
  std::uint32_t key = UINT32_MAX;  // dos_date << 5 | hour
  std::int64_t seconds = 0;
};

std::int64_t resolve_local(std::uint16_t dos_date, int hour) {
  std::tm tm{};
  tm.tm_year = 80 + (dos_date >> 9);
  tm.tm_mon = ((dos_date >> 5) & 15) - 1;
  tm.tm_mday = dos_date & 31;
  tm.tm_hour = hour;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace

std::int64_t dos_to_unix_time(std::uint16_t dos_date, std::uint16_t dos_time) {
  const int hour = dos_time >> 11;
  const int minutes = (dos_time >> 5) & 63;
  const int seconds = (dos_time & 31) * 2;
  // Minutes and seconds out of range go through mktime, which normalises
  // them with the hour they spill into.
  if (minutes > 59 || seconds > 59 || hour > 23) {
    std::tm tm{};
    tm.tm_year = 80 + (dos_date >> 9);
    tm.tm_mon = ((dos_date >> 5) & 15) - 1;
    tm.tm_mday = dos_date & 31;
    tm.tm_hour = hour;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
  }
  thread_local HourStart recent[8];
  const std::uint32_t key = static_cast<std::uint32_t>(dos_date) << 5 | static_cast<std::uint32_t>(hour);
  HourStart& slot = recent[key % 8];
  if (slot.key != key) {
    slot.seconds = resolve_local(dos_date, hour);
    slot.key = key;
  }
  return slot.seconds + minutes * 60 + seconds;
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
