#include "lib/string_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace parelia {
namespace {

TEST(DecodeQuotedValue, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"'It''s'", "It's"},
      {"'A'#13#10'B'", "A\r\nB"},
      {"'abc'x", ""},
      {"x", ""},
      {"''", ""},
      {"''''", "'"},
      {"'abc", ""},          // ends inside the quotes
      {"#65#66", "AB"},      // codes without quotes
      {"'a'#'b'", "a\xCB\x99" "b"},  // '#' without digits is code 255, U+02D9 in Windows-1250
      {"'x'#138", "x\xC5\xA0"},      // code 138 is Š in Windows-1250
      {"ab", "ab"},          // unquoted text stands as it is
      {"'a'''", "a'"},
      {"'a''", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_quoted_value(in), out) << in;
}

TEST(StringUtils, TrimControlsTakesEveryByteUpToBlank) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\r\n C:\\Data \x01\x1f", "C:\\Data"},
      {"a b", "a b"},  // blanks inside stay
      {"\x7f\xC5\xA0", "\x7f\xC5\xA0"},  // DEL and UTF-8 bytes are no blanks
      {" \t ", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trim_controls(in), out) << in;
}

TEST(StringUtils, BeforeAndNameWithoutExtension) {
  EXPECT_EQ(text_before('_', "SK_sk"), "SK");
  EXPECT_EQ(text_before('_', "nothing"), "nothing");
  EXPECT_EQ(text_before('_', ""), "");
  EXPECT_EQ(name_without_extension("C:\\Parelia\\Language\\Slovensky.lng"), "Slovensky");
  EXPECT_EQ(name_without_extension("/opt/a.b/archive.tar.gz"), "archive.tar");
  EXPECT_EQ(name_without_extension("C:\\a.b\\noext"), "");
}

}  // namespace
}  // namespace parelia
