// TUnZip's extraction run: which entries it writes where, and what it says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "lib/zip_dos_time.h"
#include "unzip_harness.h"
#include "unzip_test_archives.h"

namespace parelia::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UnZipTest : public UnZipHarness {};

// No leading zeros, in upper case: 0x0A1B gives "A1B", the form the CRC message uses.
std::string hex_upper(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

// The archive is looked for before the target folder is made, so a missing one leaves no folder
// behind.
TEST_F(UnZipTest, MissingArchiveIsNoErrorAndCreatesNothing) {
  unzip.ArcName = "/pkg/none.zip";
  unzip.ExtrPath = "/out/deep";
  EXPECT_TRUE(unzip.Extract());
  EXPECT_FALSE(files.dir_exists("/out/deep"));
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(UnZipTest, CreatesTheTargetFolderAndReplacesExistingFiles) {
  files.create_dirs("/out");
  files.add_file("/out/a.txt", "old content that is longer");
  unzip.ExtrPath = "/out";
  // The old content is longer than "new"; an equal result shows the file was emptied first, not
  // overwritten in place.
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("a.txt", "new")})));
  EXPECT_EQ(extracted("a.txt"), "new");

  files.add_file("/pkg/b.zip", archive_of({RawEntry::stored("b.txt", "x")}));
  unzip.ArcName = "/pkg/b.zip";
  unzip.ExtrPath = "/x/y/z";
  EXPECT_TRUE(unzip.Extract());
  EXPECT_EQ(files.read_file("/x/y/z/b.txt"), "x");
  EXPECT_THAT(messages, IsEmpty());
}

// The setter adds the backslash only when the path is non-empty and lacks one.
TEST_F(UnZipTest, ExtrPathGainsATrailingBackslash) {
  unzip.ExtrPath = "C:\\Parelia";
  EXPECT_EQ(unzip.ExtrPath.value(), "C:\\Parelia\\");
  unzip.ExtrPath = "C:\\Parelia\\";
  EXPECT_EQ(unzip.ExtrPath.value(), "C:\\Parelia\\");
  unzip.ExtrPath = "";
  EXPECT_EQ(unzip.ExtrPath.value(), "");
}

TEST_F(UnZipTest, DeflateEntryIsReportedLeftEmptyAndTheNextEntryStillComes) {
  // Method 8 is not read: it is reported, b.txt is still opened and left empty, and the run goes
  // on to c.txt.
  RawEntry deflated{"b.txt", "\x4b\x4c\x4a\x06\x00", 8, 0, 0x352441C2, 3};
  ASSERT_TRUE(extract(archive_of({deflated, RawEntry::stored("c.txt", "after")})));
  EXPECT_THAT(messages, ElementsAre("Unknown compress method (8) use on b.txt ! Skip next..."));
  EXPECT_EQ(extracted("b.txt"), "");
  EXPECT_EQ(extracted("c.txt"), "after");
}

TEST_F(UnZipTest, StoredEntriesEmptyAndDamaged) {
  RawEntry damaged = RawEntry::stored("bad.txt", "Hello, world");
  // The byte changes after stored() set the CRC, so the stored CRC no longer matches the data.
  damaged.data[4] = 'O';
  const std::uint32_t computed = zip::crc32_of(damaged.data.data(), damaged.data.size());
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("empty.txt", ""), damaged})));
  EXPECT_EQ(extracted("empty.txt"), "");
  // A file whose CRC does not match is removed after the message, which
  // names the target path as it is found on the disk.
  EXPECT_FALSE(extracted("bad.txt"));
  EXPECT_THAT(messages, ElementsAre("File /out/bad.txt has bad CRC ! Stored CRC is " +
                                    hex_upper(damaged.crc) + ", computed CRC is " +
                                    hex_upper(computed) + "."));
  // Guards that the case really has two different CRCs.
  EXPECT_NE(hex_upper(damaged.crc), hex_upper(computed));
}

TEST_F(UnZipTest, LongNamesAreCutTo255Characters) {
  const std::string name(300, 'n');
  // A 300-character name gives one message, is cut to 255 characters, and the entry is still
  // written, as is the next one.
  ASSERT_TRUE(extract(archive_of({RawEntry::stored(name, "long"), RawEntry::stored("z", "z")})));
  EXPECT_THAT(messages, ElementsAre("Jméno je chybné !"));
  EXPECT_EQ(extracted(name.substr(0, 255)), "long");
  EXPECT_EQ(extracted("z"), "z");
}

// With no OnError handler the same text goes to the user interface instead.
TEST_F(UnZipTest, WithoutOnErrorMessagesAreWarningBoxes) {
  unzip.OnError = nullptr;
  RawEntry unknown{"u.bin", "", 12};
  ASSERT_TRUE(extract(archive_of({unknown})));
  EXPECT_THAT(ui.texts(), ElementsAre("Unknown compress method (12) use on u.bin ! Skip next..."));
}

TEST_F(UnZipTest, DamagedSignatureIsReportedAndATruncatedTailEndsTheRun) {
  std::string archive = local_entry(RawEntry::stored("a.txt", "A"));
  std::string second = local_entry(RawEntry::stored("b.txt", "B"));
  second[0] = 'X';
  // A header cut off in the middle: nothing may come of its 0xFF remains.
  std::string truncated = local_entry(RawEntry::stored("c.txt", "C")).substr(0, 12);
  // The damaged signature gives one message yet b.txt is still written; the 12-byte tail gives
  // neither a file nor a message.
  ASSERT_TRUE(extract(archive + second + truncated));
  EXPECT_THAT(messages, ElementsAre("Hlava chybí nebo je poškozena u /pkg/a.zip"));
  EXPECT_EQ(extracted("a.txt"), "A");
  EXPECT_EQ(extracted("b.txt"), "B");
  EXPECT_THAT(files.opened_for_writing, ElementsAre("/out/a.txt", "/out/b.txt"));
}

TEST_F(UnZipTest, SubFolderEntriesNeedAFolderMaskAndAnExistingFolder) {
  const std::string archive =
      archive_of({RawEntry::stored("sub/a.txt", "in sub"), RawEntry::stored("top.txt", "top")});
  // With no masks only top-level entries are taken, so sub/a.txt is not written.
  ASSERT_TRUE(extract(archive));
  EXPECT_THAT(files.opened_for_writing, ElementsAre("/out/top.txt"));

  // Selected by a folder mask, but the folder is not created for it.
  ASSERT_TRUE(extract(archive, {"sub\\*.*"}));
  EXPECT_THAT(messages, ElementsAre("Cesta není platná/nebyla nalezana"));
  files.create_dirs("/out/sub");
  ASSERT_TRUE(extract(archive, {"sub/a.txt"}));
  EXPECT_EQ(extracted("sub/a.txt"), "in sub");
}

TEST_F(UnZipTest, NamesThatLeadOutOfTheTargetFolderAreSkipped) {
  for (const std::string name :
       {"..\\..\\evil.txt", "../evil.txt", "/etc/evil.txt", "\\evil.txt", "C:\\evil.txt",
        "sub/../../evil.txt"}) {
    SCOPED_TRACE(name);
    messages.clear();
    files.opened_for_writing.clear();
    // The message repeats the name as the archive holds it, and only "ok" is opened.
    ASSERT_TRUE(extract(archive_of({RawEntry::stored(name, "x"), RawEntry::stored("ok", "ok")}),
                        {name, "ok"}));
    EXPECT_THAT(messages, ElementsAre("Cesta vede mimo cílový adresář ! Překračuji " + name));
    EXPECT_THAT(files.opened_for_writing, ElementsAre("/out/ok"));
  }
}

TEST_F(UnZipTest, AFailedWriteEndsTheRunAndLeavesNoPartialFile) {
  // The limit covers all writes: "small" takes 1 byte, "big" would need 20000 in total, so its
  // first refused write ends the run and "later" is never opened.
  files.fail_writes_after = 10000;
  const std::string big(20000, 'b');
  EXPECT_FALSE(extract(archive_of({RawEntry::stored("small", "s"), RawEntry::stored("big", big),
                                   RawEntry::stored("later", "l")})));
  EXPECT_THAT(messages, ElementsAre("Disk je plný"));
  EXPECT_EQ(extracted("small"), "s");
  EXPECT_FALSE(extracted("big"));
  EXPECT_FALSE(extracted("later"));
}

TEST_F(UnZipTest, AFailedReadEndsTheRunAndLeavesNoPartialFile) {
  // Reads fail after 16384 bytes, less than the archive; the run ends without a message and the
  // partial "big" is removed.
  files.fail_reads_after = 16384;
  EXPECT_FALSE(extract(archive_of({RawEntry::stored("small", "s"),
                                   RawEntry::stored("big", std::string(40000, 'b'))})));
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_EQ(extracted("small"), "s");
  EXPECT_FALSE(extracted("big"));
}

TEST_F(UnZipTest, ProgressIsRaisedPerCompressedByteBeforeItIsCounted) {
  std::vector<int> progress;
  unzip.OnProgress = [&](TUnZip&, std::int16_t p) { progress.push_back(p); };
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("p", "abcd")})));
  // One call per byte before it is counted, so 4 bytes give 0 to 75 and 100 is never reported.
  EXPECT_THAT(progress, ElementsAre(0, 25, 50, 75));
  // 8 bytes: 87.5 % left rounds to 88 (to even), 62.5 % to 62.
  progress.clear();
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("p", "abcdefgh")})));
  EXPECT_THAT(progress, ElementsAre(0, 12, 25, 38, 50, 62, 75, 88));
  // 40 bytes with 23 left: exactly 57.5 % left, which rounds to 58.
  progress.clear();
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("p", std::string(40, 'x'))})));
  ASSERT_EQ(progress.size(), 40u);
  // After 17 of 40 bytes, 23 are left, 57.5 %, which rounds to 58, so 100 - 58 = 42.
  EXPECT_EQ(progress[17], 42);
}

// 1 January 2025, 12:00 local time; DOS date (2025 - 1980) << 9 | 1 << 5 | 1 = 0x5A21, time 12 <<
// 11 = 0x6000.
TEST_F(UnZipTest, TheFileTakesTheHeadersLocalTime) {
  ASSERT_TRUE(extract(archive_of({RawEntry::stored("t", "t")})));
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  EXPECT_EQ(files.mtimes["/out/t"], std::mktime(&tm));
  const auto stamp = zip::unix_to_dos_time(std::mktime(&tm));
  EXPECT_EQ(stamp.date, 0x5A21);
  EXPECT_EQ(stamp.time, 0x6000);
  // Past what the format holds: its last day, not a year that wraps to 1982.
  tm.tm_year = 210;
  // 2110 is past 1980 + 127, so the date stays at 31 December 2107.
  EXPECT_EQ(zip::unix_to_dos_time(std::mktime(&tm)).date, 127 << 9 | 12 << 5 | 31);
}

TEST_F(UnZipTest, FolderThatCannotBeCreatedEndsTheRunSilently) {
  // The run returns false before any file is opened and without a message.
  files.fail_create_dirs = true;
  EXPECT_FALSE(extract(archive_of({RawEntry::stored("a", "a")})));
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_THAT(files.opened_for_writing, IsEmpty());
}

}  // namespace
}  // namespace parelia::testing
