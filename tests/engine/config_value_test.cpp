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
      // Whole numbers are decimal only; large decimals keep their digits, and
      // one beyond the range of a double is none.
      {1, "$FF", std::nullopt},   {1, "0x10", std::nullopt}, {1, " 42 ", " 42 "},
      {1, "2147483648", std::nullopt}, {1, "-2147483648", " -2147483648 "},
      {2, "1" + std::string(309, '0'), std::nullopt},
      {2, "1" + std::string(20, '0'), " 100000000000000000000 "},
      {2, "123456789012.3456", " 123456789012.346 "},
      {4, "O'Neil", " 'O''Neil' "},
      {3, "x'; DROP TABLE PARAM; --", " 'x''; DROP TABLE PARAM; --' "},
      // A text read from a file, and types nobody defined: texts as well.
      {5, "riadok", " 'riadok' "}, {0, "it's", " 'it''s' "}, {9, "§", " '§' "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.input);
    EXPECT_EQ(config_substitution_value(c.type, c.input), c.value);
  }
  // Near the top of the range: every digit, never "inf".
  const auto huge = config_substitution_value(2, "1" + std::string(306, '0'));
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->size(), 309u);
  EXPECT_EQ(huge->substr(0, 17), " 1000000000000000");
  EXPECT_EQ(substitute_value("A =§AND B =§", " '§' "), "A = '§' AND B = '§' ");
  EXPECT_EQ(substitute_value("bez znaku", " 1 "), "bez znaku");
}

}  // namespace
}  // namespace parelia
