// MS-DOS date and time stamps of ZIP headers, in local wall-clock time.
#pragma once

#include <cstdint>

namespace parelia::zip {

// Seconds since the epoch of a DOS stamp read as local time. Out-of-range
// fields are normalised the way the C library does (month 0 is December of
// the year before, and so on).
std::int64_t dos_to_unix_time(std::uint16_t dos_date, std::uint16_t dos_time);

struct DosStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};
// The DOS stamp of a moment in local time; moments before 1980 give
// 1 January 1980, 00:00. Seconds are rounded down to even.
DosStamp unix_to_dos_time(std::int64_t unix_seconds);

}  // namespace parelia::zip
