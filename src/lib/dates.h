// Dates and times in the regional format of a Slovak workstation, whatever
// the Linux locale says.
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

// The short date "d.M.yyyy" of `unix_seconds` in local time (no leading
// zeros; never a '/' or ':', so it may go into a file name).
std::string short_date(std::int64_t unix_seconds);

// The local long time of `unix_seconds`: "H:mm:ss", e.g. "9:05:07".
std::string long_time(std::int64_t unix_seconds);

}  // namespace parelia
