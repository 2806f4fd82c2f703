#include "lib/dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace parelia {
namespace {

// Sets (or, with null, removes) the time zone of the C runtime.
void set_zone(const char* zone) {
#ifdef _WIN32
  _putenv_s("TZ", zone ? zone : "");
  _tzset();
#else
  if (zone) setenv("TZ", zone, 1);
  else unsetenv("TZ");
  tzset();
#endif
}

// Runs the checks in UTC, whatever zone this machine is in.
class InUtc : public ::testing::Test {
 protected:
  InUtc() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    set_zone("UTC");
  }
  ~InUtc() override { set_zone(saved_ ? saved_->c_str() : nullptr); }

 private:
  std::optional<std::string> saved_;
};

TEST_F(InUtc, ShortDateAndLongTimeOfASlovakWorkstation) {
  struct Case {
    std::int64_t unix_seconds;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {1770109507, "3.2.2026", "9:05:07"},    // only minutes and seconds keep two digits
      {1797379199, "15.12.2026", "23:59:59"},
      {0, "1.1.1970", "0:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unix_seconds);
    EXPECT_EQ(short_date(c.unix_seconds), c.date);
    EXPECT_EQ(long_time(c.unix_seconds), c.time);
  }
}

}  // namespace
}  // namespace parelia
