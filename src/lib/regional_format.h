// The time of day as a Slovak workstation writes it, whatever the locale of
// this machine (the date is in lib/dates.h).
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

// The local long time of `unix_seconds`: "H:mm:ss", e.g. "9:05:07".
std::string long_time(std::int64_t unix_seconds);

}  // namespace parelia
