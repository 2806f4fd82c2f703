#include "lib/command_line.h"

#include <gtest/gtest.h>

namespace parelia {
namespace {

TEST(SplitCommandLine, FollowsTheOriginalPlatformsRules) {
  struct Case {
    const char* text;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},  // blanks only give no argument
      {"/s /v", {"/s", "/v"}},
      {"  a   b  ", {"a", "b"}},
      {"\"C:\\Program Files\\x\" -q", {"C:\\Program Files\\x", "-q"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\\\"x\\\"", {"\"x\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},       // two backslashes then a quote: one backslash, quoting
      {"a\\\\\\\"b", {"a\\\"b"}},          // three: one backslash and a literal quote
      {"C:\\dir\\ x\\\\", {"C:\\dir\\", "x\\\\"}},  // backslashes before no quote stay
      {"& | ; $HOME `id`", {"&", "|", ";", "$HOME", "`id`"}},  // no shell sees them
      {"\"open end", {"open end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_command_line(c.text), c.arguments) << c.text;
}

}  // namespace
}  // namespace parelia
