/*
 * Supplies the tick count, Unix seconds from the system time, and one pump pass. The pass drains
 * all messages, letting the filter swallow some, waits briefly when none came, then runs the idle
 * callback.
 */
#include "platform/windows/windows_clock.h"

#include <windows.h>

#include "platform/windows/win_handle.h"

namespace parelia::platform {

std::uint64_t WindowsClock::now_ms() { return GetTickCount64(); }

void WindowsClock::process_pending() {
  MSG message;
  bool any = false;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    any = true;
    if (filter_ && filter_(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  if (idle_) idle_();
}

std::int64_t WindowsClock::unix_time() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return win::filetime_to_unix_ns(now) / 1000000000;
}

}  // namespace parelia::platform
