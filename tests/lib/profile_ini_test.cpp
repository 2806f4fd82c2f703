/*
 * Checks the profile (INI) text helpers against tables of inputs and expected results.
 * `ProfileIndex` is built once from a whole text and then answers `find(section, key)` with an
 * optional value. `parse_profile_integer` turns a value into an optional 32-bit integer.
 * `profile_set` returns a new text with one key set and every other line kept as it was.
 */
#include "lib/profile_ini.h"

#include <gtest/gtest.h>

namespace parelia {
namespace {

// One lookup row: `text` is parsed, `section` and `key` are looked up, and `name` labels a
// failure.
struct LookupCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: not found
};

// The table fixes the reader's rules: names match without case, even for Slovak letters; blanks
// and tabs around names and values go; the first key and the first of repeated sections win, so
// B=3 in a second [S] stays unseen; quotes are kept; lines starting with ';', lines without '='
// and keys before any section are ignored; a lone CR ends a line.
TEST(ProfileIndex, ReadingRules) {
  const LookupCase cases[] = {
      {"exact", "[SETUP]\r\nINST_MOD=10\r\n", "SETUP", "INST_MOD", "10"},
      {"section and key without case", "[Setup]\r\ninst_mod=10\r\n", "SETUP", "INST_MOD", "10"},
      {"slovak names without case", "[Čísla]\r\nŽltý=1\r\n", "čÍSLA", "žLTÝ", "1"},
      {"blanks trimmed", "  [ SETUP ]  \r\n  NAZOV_SW =  Parelia  \r\n", "SETUP", "NAZOV_SW", "Parelia"},
      {"tabs trimmed", "[S]\n\tK\t=\tv\t\n", "S", "K", "v"},
      {"first key wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
      {"first section wins", "[S]\nA=1\n[S]\nA=2\nB=3\n", "S", "A", "1"},
      {"key only in repeated section is missing", "[S]\nA=1\n[S]\nB=3\n", "S", "B", nullptr},
      {"value with equals sign", "[S]\nK=a=b\n", "S", "K", "a=b"},
      {"empty value", "[S]\nK=\n", "S", "K", ""},
      {"quotes kept", "[S]\nK=\"a b\"\n", "S", "K", "\"a b\""},
      {"comment line", "[S]\n;K=1\n", "S", ";K", nullptr},
      {"line without equals", "[S]\nK\n", "S", "K", nullptr},
      {"key before any section", "K=1\n[S]\n", "S", "K", nullptr},
      {"missing section", "[S]\nK=1\n", "T", "K", nullptr},
      {"no newline at end", "[S]\nK=last", "S", "K", "last"},
      {"lone CR line breaks", "[S]\rK=1\rL=2", "S", "L", "2"},
      {"other section's key", "[S]\nK=1\n[T]\nK=2\n", "T", "K", "2"},
  };
  for (const auto& c : cases) {
    // Each case gets its own index, so no state carries over between rows.
    ProfileIndex index(c.text);
    auto value = index.find(c.section, c.key);
    if (c.expected) {
      // ASSERT returns from the whole test, so the dereference below never runs on an empty
      // optional; the remaining rows are then skipped.
      ASSERT_TRUE(value.has_value()) << c.name;
      EXPECT_EQ(*value, c.expected) << c.name;
    } else {
      EXPECT_FALSE(value.has_value()) << c.name;
    }
  }
}

// 5000 one-byte letters come back as 2047 bytes.
TEST(ProfileIndex, ValuesAreCutAt2047Characters) {
  const std::string ascii(5000, 'x');
  EXPECT_EQ(ProfileIndex("[S]\nK=" + ascii + "\n").find("S", "K")->size(), 2047u);
  // Two-byte letters are counted as characters and never cut in half.
  std::string slovak;
  // 3000 two-byte letters are 6000 bytes; the cut keeps 2047 letters, which is 4094 bytes. The
  // text also lacks a final newline.
  for (int i = 0; i < 3000; ++i) slovak += "ľ";
  EXPECT_EQ(*ProfileIndex("[S]\nK=" + slovak).find("S", "K"), slovak.substr(0, 2047 * 2));
}

TEST(ProfileIndex, GarbageNeverBreaksIt) {
  std::string garbage;
  // Over 20000 steps the bytes run through every value from 0 to 255 many times, including NUL,
  // CR, LF, '[' and '='.
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  // The leading "\n" puts [S] at the start of a line, so the section is found despite the garbage
  // on both sides.
  ProfileIndex index(garbage + "\n[S]\nK=1\n" + garbage);
  EXPECT_EQ(index.find("S", "K").value_or(""), "1");
  // "[S" has no closing bracket, so it opens no section and K=1 lies before any section; the
  // trailing "[" tests the end of the text.
  ProfileIndex unterminated("[S\nK=1\n[");
  EXPECT_FALSE(unterminated.find("S", "K"));
}

// Decimal takes an optional sign and outer blanks; hex takes 0x, 0X or $. Hex up to 32 bits wraps
// into the signed range (0xFFFFFFFF is -1), while decimal outside int32 fails. Any leftover
// character, an empty digit part or a fraction fails.
TEST(ParseProfileInteger, DecimalAndHexadecimal) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"10", 10},        {" 22 ", 22},       {"-5", -5},           {"+7", 7},
      {"0x1F", 31},      {"0X1f", 31},       {"$FF", 255},         {"$ff", 255},
      {"0xFFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"0x100000000", std::nullopt}, {"", std::nullopt},
      {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1 2", std::nullopt},
      {"0x", std::nullopt}, {"$", std::nullopt},  {"1.5", std::nullopt}, {"0xG", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_profile_integer(text), expected) << text;
}

struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

// A replaced line keeps the file's spelling of the key and drops its blanks ("K = old " becomes
// "K=new"). A new key goes after the section's last key, before its blank line. A new section is
// appended with the file's own line breaks, and a missing final break is added. An empty text gets
// CRLF. Only the first of duplicate sections changes.
TEST(ProfileSet, ChangesOnlyWhatIsWritten) {
  const WriteCase cases[] = {
      {"replace keeps the rest", "; c\r\n[A]\r\nK = old \r\nL=1\r\n", "a", "k", "new",
       "; c\r\n[A]\r\nK=new\r\nL=1\r\n"},
      {"add key after the section's last line", "[A]\r\nX=1\r\n\r\n[B]\r\n", "A", "K", "v",
       "[A]\r\nX=1\r\nK=v\r\n\r\n[B]\r\n"},
      {"add section at the end", "[A]\nX=1\n", "B", "K", "v", "[A]\nX=1\n[B]\nK=v\n"},
      {"no newline at end", "[A]\nX=1", "A", "K", "v", "[A]\nX=1\nK=v\n"},
      {"new file", "", "A", "K", "v", "[A]\r\nK=v\r\n"},
      {"first of duplicate sections", "[A]\nK=1\n[A]\nK=2\n", "A", "K", "3", "[A]\nK=3\n[A]\nK=2\n"},
      {"empty section gets the key", "[A]\n[B]\nK=1\n", "A", "K", "v", "[A]\nK=v\n[B]\nK=1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(profile_set(c.before, c.section, c.key, c.value), c.after) << c.name;
}

}  // namespace
}  // namespace parelia
