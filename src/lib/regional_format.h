// Dates and times as a Slovak workstation writes them, whatever the locale
// of this machine: short date d.M.yyyy, long time H:mm:ss.
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

// The local date of `unix_seconds`, e.g. "5.3.2024".
std::string short_date(std::int64_t unix_seconds);
// The local time of `unix_seconds`, e.g. "9:05:07".
std::string long_time(std::int64_t unix_seconds);

}  // namespace parelia
