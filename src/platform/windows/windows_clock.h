// The clock and the Win32 message loop.
#pragma once

#include <functional>

#include "platform/clock.h"

struct tagMSG;

namespace parelia::platform {

class WindowsClock : public Clock {
 public:
  std::uint64_t now_ms() override;
  // Dispatches every pending window message (PeekMessageW); when none was
  // pending, waits up to 10 ms for one, so that a wait does not spin.
  void process_pending() override;
  std::int64_t unix_time() override;

  // Called on every pump pass, after the messages (a termination request).
  void set_idle(std::function<void()> idle) { idle_ = std::move(idle); }
  // Sees every message before it is dispatched; true when it took the
  // message (the embedded browser's keys).
  void set_message_filter(std::function<bool(tagMSG&)> filter) { filter_ = std::move(filter); }

 private:
  std::function<void()> idle_;
  std::function<bool(tagMSG&)> filter_;
};

}  // namespace parelia::platform
