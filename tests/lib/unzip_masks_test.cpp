// Selecting entries by mask: folders, base names and extensions, the
// two-sided wildcards and the reader's own upper-casing table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

// What one extraction did: the messages and the files written, in order.
struct PassRecord {
  std::vector<std::string> messages;
  std::vector<std::string> written;
  std::vector<std::string> selected;
  bool result = false;
  bool operator==(const PassRecord&) const = default;
};

class UnZipSeries : public UnZipHarness {
 protected:
  PassRecord run(const std::vector<std::string>& masks) {
    messages.clear();
    files.opened_for_writing.clear();
    unzip.Files = masks;
    PassRecord r;
    r.result = unzip.Extract();
    r.messages = messages;
    r.written = files.opened_for_writing;
    r.selected = unzip.Selected();
    return r;
  }
};

TEST_F(UnZipSeries, ExtractionsFromTheIndexDoAsFullWalks) {
  // Damaged headers, names in several letter cases, a name that holds
  // wildcards itself, one that leaves the folder, a sub-folder, a bad CRC.
  RawEntry damaged_header = RawEntry::stored("b.txt", "B");
  RawEntry bad_crc = RawEntry::stored("crc.txt", "C");
  bad_crc.crc ^= 1;
  std::string archive = local_entry(RawEntry::stored("first", "list")) +
                        local_entry(RawEntry::stored("a.txt", "a")) +
                        local_entry(damaged_header).replace(0, 1, "X") +
                        local_entry(RawEntry::stored("A.TXT", "A")) +
                        local_entry(RawEntry::stored("w?.txt", "w")) +
                        local_entry(RawEntry::stored("../up.txt", "u")) +
                        local_entry(RawEntry::stored("sub/s.txt", "s")) + local_entry(bad_crc) +
                        local_entry(RawEntry{"long.txt", "", 0, 0, 0, 0}).replace(26, 2, "\x2C\x01") +
                        std::string(300, 'n') + local_entry(RawEntry::stored("z.bin", "z"));
  put_le(archive, 0x02014B50, 4);
  files.add_file(kArchive, archive);
  unzip.ArcName = kArchive;
  unzip.ExtrPath = "/out";

  const std::vector<std::vector<std::string>> mask_lists = {
      {"first"}, {"a.txt"}, {"A.txt"}, {"wx.txt"}, {"w?.txt"}, {"*.txt"}, {"*.*"}, {"../up.txt"},
      {"sub\\s.txt"}, {"crc.txt"}, {"missing"}, {"a.txt", "z.bin", "A.TXT"}, {"Z.BI*"}, {}};
  std::vector<PassRecord> walked;
  for (const auto& masks : mask_lists) walked.push_back(run(masks));
  unzip.BeginSeries();
  // The same messages, selections and results; only an entry that an
  // earlier pass of the series wrote whole is not written again.
  std::set<std::string> whole;
  for (std::size_t i = 0; i < mask_lists.size(); ++i) {
    SCOPED_TRACE(::testing::PrintToString(mask_lists[i]));
    PassRecord expected = walked[i];
    std::erase_if(expected.written, [&](const std::string& path) { return whole.count(path) > 0; });
    const PassRecord got = run(mask_lists[i]);
    EXPECT_EQ(got, expected);
    // Written whole: written without a message that names it. A bad CRC
    // and an unknown method are tried (and reported) again on every pass.
    for (const auto& path : got.written) {
      const std::string name = path.substr(path.rfind('/') + 1);
      if (std::none_of(got.messages.begin(), got.messages.end(),
                       [&](const std::string& m) { return m.find(name) != std::string::npos; }))
        whole.insert(path);
    }
  }
  EXPECT_TRUE(whole.count("/out/a.txt"));
  EXPECT_FALSE(whole.count("/out/crc.txt"));
  // The index is read once: no pass reads the whole archive again.
  files.bytes_read = 0;
  run({"missing"});
  EXPECT_EQ(files.bytes_read, 0u);
  unzip.EndSeries();
  // The cases mean what they should: a name selects both letter cases, and
  // the damaged header is reported on every pass.
  EXPECT_EQ(walked[1].written, (std::vector<std::string>{"/out/a.txt", "/out/A.TXT"}));
  EXPECT_THAT(walked[10].messages, ::testing::Contains("Hlava chybí nebo je poškozena u /pkg/a.zip"));
  EXPECT_EQ(walked[5].selected.size(), 6u);  // a, b, A, w?, crc and the long name cut after "txt"
}

}  // namespace
}  // namespace parelia::testing
