/*
 * Checks parse_admin_options on argument lists. The admin options are taken out wherever they
 * stand, a value may follow as the next argument or after '=', and the remaining arguments go on
 * to the program in their order. The second test lists combinations that must give a non-empty
 * error.
 */
#include "app/admin_options.h"

#include <gtest/gtest.h>

namespace parelia {
namespace {

using Args = std::vector<std::string>;

TEST(AdminOptions, TakenOutOfTheCommandLineWhereverTheyStand) {
  struct Case {
    Args given;
    Args rest;  // what the program then reads
    bool check, plan, json, online;
    std::string report;
  };
  // A bare --plan, or --plan with one number, gets 111 put in front of the rest, while --check
  // leaves its number alone.
  const std::vector<Case> cases = {
      {{"111", "2"}, {"111", "2"}, false, false, false, false, ""},
      {{"--check"}, {}, true, false, false, false, ""},
      {{"--check", "3", "--format", "json", "--online"}, {"3"}, true, false, true, true, ""},
      {{"--check", "--format=json"}, {}, true, false, true, false, ""},
      {{"--plan"}, {"111"}, false, true, false, false, ""},
      {{"--plan", "2"}, {"111", "2"}, false, true, false, false, ""},
      {{"--plan", "111", "2", "--report", "r.json"}, {"111", "2"}, false, true, false, false, "r.json"},
      {{"21", "--report=/x/r.json"}, {"21"}, false, false, false, false, "/x/r.json"},
      // Unknown options are left to the program, which reads them as before.
      {{"--foo", "10"}, {"--foo", "10"}, false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    const AdminOptions o = parse_admin_options(c.given);
    SCOPED_TRACE(::testing::PrintToString(c.given));
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.rest, c.rest);
    EXPECT_EQ(o.check, c.check);
    EXPECT_EQ(o.plan, c.plan);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.online, c.online);
    EXPECT_EQ(o.report_file, c.report);
  }
}

TEST(AdminOptions, UsageErrors) {
  // Each of these must fail: --report without its value, --check with --plan, format xml, --online
  // without --check, --report beside --check, and two numbers after --check or after --plan.
  for (const Args& given : {Args{"--report"}, Args{"--check", "--plan"}, Args{"--format", "xml", "--check"},
                            Args{"--online"}, Args{"--check", "--report", "r"}, Args{"--check", "1", "2"},
                            Args{"--plan", "1", "2"}}) {
    SCOPED_TRACE(::testing::PrintToString(given));
    EXPECT_NE(parse_admin_options(given).error, "");
  }
}

}  // namespace
}  // namespace parelia
