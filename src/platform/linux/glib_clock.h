// The clock and message pump on GLib's default main context, which serves
// GTK's windows and the process's signal sources alike.
#pragma once

#include "platform/clock.h"

namespace parelia::platform {

class GlibClock : public Clock {
 public:
  std::uint64_t now_ms() override;
  // Dispatches what is pending; sleeps 5 ms when nothing was, so that a wait
  // neither spins nor lags behind the window.
  void process_pending() override;
  void process_pending_now() override;
  std::int64_t unix_time() override;
};

}  // namespace parelia::platform
