#include "platform/linux/glib_clock.h"

#include <glib.h>

#include <ctime>

namespace parelia::platform {

std::uint64_t GlibClock::now_ms() { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

void GlibClock::process_pending() {
  bool dispatched = false;
  // Bounded, so that a flood of events cannot keep a wait from ending.
  for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) dispatched = true;
  if (!dispatched) g_usleep(5000);
}

void GlibClock::process_pending_now() {
  for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

std::int64_t GlibClock::unix_time() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace parelia::platform
