// A clock that never waits: every pump pass advances time by `step_ms`, so a
// wait of any length ends at once. Counts the pump passes and remembers an
// optional action to run on a given pass (to simulate events during a wait).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace parelia::testing {

class InstantClock : public platform::Clock {
 public:
  std::uint64_t now = 0;
  std::uint64_t step_ms = 10;
  std::uint64_t pumps = 0;
  std::int64_t wall = 1'700'000'000;  // 2023-11-14, a fixed day for dates
  std::function<void()> on_pump;      // called on every pump pass when set

  std::uint64_t now_ms() override { return now; }
  void process_pending() override {
    ++pumps;
    now += step_ms;
    if (on_pump) on_pump();
  }
  std::int64_t unix_time() override { return wall; }
};

}  // namespace parelia::testing
