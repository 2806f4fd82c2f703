// Time and the message pump.
//
// The installer keeps its window responsive during long operations by letting
// the platform process pending messages while it waits. Both the tick counter
// and the pump are a service so that tests can run every pause instantly.
#pragma once

#include <cstdint>

namespace parelia::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual std::uint64_t now_ms() = 0;
  // Processes the pending window messages once, without blocking. A backend
  // may sleep briefly when nothing is pending, so that a wait does not spin.
  virtual void process_pending() = 0;
  // Processes the pending window messages once and returns at once, also
  // when nothing was pending: for a long operation that lets the window
  // breathe between its steps without slowing down.
  virtual void process_pending_now() { process_pending(); }
  // Time as seconds since the epoch (for log stamps and dates).
  virtual std::int64_t unix_time() = 0;
};

}  // namespace parelia::platform
