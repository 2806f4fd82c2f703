// Selecting entries by mask: folders, base names and extensions, the
// two-sided wildcards and the reader's own upper-casing table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/zip_text.h"
#include "lib/zip_wildcard.h"
#include "unzip_harness.h"
#include "unzip_test_archives.h"

namespace parelia::testing {
namespace {

struct MaskCase {
  const char* mask;
  const char* entry;
  bool selected;
};

TEST(UnZipMasks, SelectionByFolderBaseNameAndExtension) {
  const MaskCase cases[] = {
      {"first", "first", true},
      {"first", "FIRST", true},
      {"first", "first.txt", false},
      {"first.txt", "first", false},
      {"*.*", "first", true},
      {"*.*", ".hidden", true},
      {"*.*", "sub/a.txt", false},
      {"*.*", "sub\\a.txt", false},
      {"sub\\*.*", "sub/a.txt", true},
      {"SUB\\*.*", "sub/a.txt", false},  // folders compare with case
      {"*.txt", "A.TXT", true},
      {"*.tx?", "a.txt", true},
      {"a.txt", "a.txtx", true},          // extensions count three characters
      {"a.c", "a.b.c", true},             // base to the first dot, extension after the last
      {"a?", "a", false},
      {"a*", "a", true},
      {"*", "a.txt", false},             // the mask has no extension, the entry has one
      {"inštalácia.ini", "INŠTALÁCIA.INI", true},
      {"žltý kôň", "ŽLTÝ KÔŇ", true},
      {"ß", "SS", false},                 // outside the table nothing is folded
      {"", "first", false},
      {"..\\x", "..\\x", true},          // resolved the same way on both sides
      {"sub\\..\\a", "a", true},
  };
  const std::string cwd = "/work/dir";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " vs " + c.entry);
    EXPECT_EQ(zip::mask_selects(zip::split_for_mask(c.mask, cwd), zip::split_for_mask(c.entry, cwd)),
              c.selected);
  }
}

TEST(UnZipMasks, WildcardsWorkFromEitherSide) {
  auto match = [](const char* a, const char* b) {
    return zip::wildcard_match(zip::decode_chars(a), zip::decode_chars(b));
  };
  EXPECT_TRUE(match("", ""));
  EXPECT_TRUE(match("", "***"));
  EXPECT_FALSE(match("", "*?"));
  EXPECT_TRUE(match("abc", "a*"));
  EXPECT_TRUE(match("a*", "abc"));
  EXPECT_TRUE(match("a?c", "*b*"));
  EXPECT_TRUE(match("čaj", "ČAJ"));
  EXPECT_FALSE(match("abc", "abd"));
  EXPECT_TRUE(match("a**b", "a?b"));
  EXPECT_TRUE(match("a*b", "a**"));
  EXPECT_FALSE(match("abc", "ab"));
  EXPECT_FALSE(match("ab", "a?c"));
  // Long runs of stars must not take exponential time.
  EXPECT_FALSE(match(std::string(200, '*').append("x").c_str(), std::string(250, 'a').c_str()));
  // A list line of megabytes against an ordinary name: decided by lengths,
  // without a table of mask times name.
  const std::string huge = std::string(2 << 20, 'a') + "*";
  EXPECT_FALSE(match(huge.c_str(), std::string(204, 'a').c_str()));
  EXPECT_TRUE(match(std::string(1 << 16, 'a').append("*").c_str(), (std::string(204, 'a') + "*").c_str()));
}

class UnZipMaskRun : public UnZipHarness {};

TEST_F(UnZipMaskRun, AnEmptyListTakesEveryTopLevelEntry) {
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("first", "1"), RawEntry::stored("FIRST.TXT", "2"),
                                  RawEntry::stored("sub/x", "3"), RawEntry::stored(".dot", "4")})));
  EXPECT_THAT(files.opened_for_writing,
              ::testing::ElementsAre("/out/first", "/out/FIRST.TXT", "/out/.dot"));
}

TEST_F(UnZipMaskRun, AnyOfSeveralMasksSelects) {
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("a.ini", "1"), RawEntry::stored("b.exe", "2"),
                                  RawEntry::stored("c.txt", "3")}),
                      {"*.INI", "c.*"}));
  EXPECT_THAT(files.opened_for_writing, ::testing::ElementsAre("/out/a.ini", "/out/c.txt"));
}

}  // namespace
}  // namespace parelia::testing
