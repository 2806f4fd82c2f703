/*
 * Waits by polling the clock and handing pending messages to the platform.
 */
#include "lib/message_wait.h"

namespace parelia {

void wait_with_messages(platform::Clock& clock, std::uint64_t ms) {
  const std::uint64_t start = clock.now_ms();
  // A do-while loop, so messages are handled once even when ms is 0.
  do {
    clock.process_pending();
  } while (clock.now_ms() - start < ms);
}

}  // namespace parelia
