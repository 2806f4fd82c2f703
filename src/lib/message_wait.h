// Waiting while the window keeps working.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace parelia {

// Lets the platform process pending messages until `ms` milliseconds have
// passed on the clock (at least once, even for 0).
void wait_with_messages(platform::Clock& clock, std::uint64_t ms);

}  // namespace parelia
