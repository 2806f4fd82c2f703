// The value a configuration input puts in place of each "§" of a KDEDIT
// statement.
#include <gtest/gtest.h>

#include "engine/config_value.h"

namespace parelia {
namespace {

TEST(ConfigValue, EachTypeAndEveryMark) {
  struct Case {
    int type;
    std::string input;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {1, "007", " 7 "},          {1, "-012", " -12 "},      {1, "+5", " 5 "},
      {1, "12a", std::nullopt},   {1, "", std::nullopt},     {2, "12,5", " 12.5 "},
      {2, "12.5", " 12.5 "},      {2, "1.23456", " 1.235 "}, {2, "3", " 3 "},
      {2, "1.2.3", std::nullopt}, {2, "abc", std::nullopt},  {3, "ABC", " 'ABC' "},
      {4, "O'Neil", " 'O''Neil' "},
      {3, "x'; DROP TABLE PARAM; --", " 'x''; DROP TABLE PARAM; --' "},
      // A text read from a file, and types nobody defined: texts as well.
      {5, "riadok", " 'riadok' "}, {0, "it's", " 'it''s' "}, {9, "§", " '§' "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.input);
    EXPECT_EQ(config_substitution_value(c.type, c.input), c.value);
  }
  EXPECT_EQ(substitute_value("A =§AND B =§", " '§' "), "A = '§' AND B = '§' ");
  EXPECT_EQ(substitute_value("bez znaku", " 1 "), "bez znaku");
}

}  // namespace
}  // namespace parelia
