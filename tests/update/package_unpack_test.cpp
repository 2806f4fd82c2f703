// Unpacking a package by its list "first" and the completeness count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/encoding.h"
#include "lib/unzip.h"
#include "lib/unzip_memory_files.h"
#include "lib/unzip_test_archives.h"
#include "support/fake_ui.h"
#include "update/package_unpack.h"

namespace parelia::testing {
namespace {

struct PackageCase {
  const char* what;
  std::string list;                  // content of "first"; no entry "first" when "-"
  std::vector<std::string> entries;  // other entries, stored with their own name as content
  std::vector<std::string> present;  // files in the folder before
  bool complete;
  std::size_t files_after;
};

class PackageUnpack : public ::testing::Test {
 protected:
  bool unpack(const PackageCase& c, const std::string& folder = "/pkg/prln~1") {
    std::string archive;
    if (c.list != "-") archive += local_entry(RawEntry::stored("first", c.list));
    for (const auto& e : c.entries) archive += local_entry(RawEntry::stored(e, e));
    put_le(archive, 0x02014B50, 4);
    files.add_file("/dl/package.zip", archive);
    files.create_dirs("/pkg/prln~1");
    for (const auto& p : c.present) files.add_file("/pkg/prln~1/" + p, "before");
    return Rozbal_subory(unzip, files, folder, "/dl/package.zip");
  }
  std::size_t files_in_folder() { return files.list("/pkg/prln~1", "*.*").size(); }

  MemoryFiles files;
  FakeUi ui;
  TUnZip unzip{files, ui};
};

TEST_F(PackageUnpack, CountsOneFileForTheListAndOneForEachLine) {
  const std::vector<std::string> abc = {"a.ini", "b.exe", "c.txt"};
  const PackageCase cases[] = {
      {"all present", "a.ini\r\nb.exe\r\nc.txt\r\n", abc, {}, true, 4},
      {"a foreign file is counted on both sides", "a.ini\r\nb.exe\r\nc.txt\r\n", abc, {"other.dat"}, true, 5},
      {"line ends LF and a last line without one", "a.ini\nb.exe\nc.txt", abc, {}, true, 4},
      {"line ends CR", "a.ini\rb.exe\rc.txt\r", abc, {}, true, 4},
      {"names compared without case", "A.INI\r\nB.exe\r\nc.TXT\r\n", abc, {}, true, 4},
      {"the line 'first' is passed over", "first\r\na.ini\r\n", abc, {}, true, 2},
      {"a wildcard line unpacking one entry", "*.ini\r\n", abc, {}, true, 2},
      {"a wildcard line counts every entry it unpacks", "*.*\r\n", {"a.ini", "b.ini"}, {}, true, 3},
      {"a wildcard line unpacking nothing", "*.dat\r\n", abc, {}, false, 1},
      {"an entry the archive lacks", "a.ini\r\nmissing.txt\r\n", abc, {}, false, 2},
      {"the same name twice", "a.ini\r\na.ini\r\n", abc, {}, false, 2},
      {"an empty line", "a.ini\r\n\r\n", abc, {}, false, 2},
      {"the list named in other letters", "FIRST\r\na.ini\r\n", abc, {}, false, 2},
      {"an entry in a sub-folder", "sub\\d.txt\r\n", {"sub/d.txt"}, {}, false, 1},
      {"an empty list", "", abc, {}, true, 1},
      {"no list", "-", abc, {"other.dat"}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files = MemoryFiles();
    EXPECT_EQ(unpack(c), c.complete);
    EXPECT_EQ(files_in_folder(), c.files_after);
  }
}

TEST_F(PackageUnpack, FolderWithOrWithoutTrailingSeparator) {
  const PackageCase c{"", "a.ini\r\n", {"a.ini"}, {}, true, 2};
  EXPECT_TRUE(unpack(c, "/pkg/prln~1\\"));
  files = MemoryFiles();
  EXPECT_TRUE(unpack(c, "/pkg/prln~1"));
  EXPECT_EQ(files.read_file("/pkg/prln~1/a.ini"), "a.ini");
}

TEST_F(PackageUnpack, AListInTheSystemCodePage) {
  const std::string name = "inštalácia.ini";
  const std::string stored_name = utf8_to_cp1250(name);
  std::string archive = local_entry(RawEntry::stored("first", stored_name + "\r\n")) +
                        local_entry(RawEntry::stored(stored_name, "x"));
  files.add_file("/dl/p.zip", archive);
  files.create_dirs("/pkg/prln~1");
  EXPECT_TRUE(Rozbal_subory(unzip, files, "/pkg/prln~1", "/dl/p.zip"));
  EXPECT_EQ(files.read_file("/pkg/prln~1/" + name), "x");
}

TEST_F(PackageUnpack, AFolderOf256FilesIsNotTakenForAnEmptyOne) {
  // Counted in eight bits, 255 lines and the list would come to 0 and fail.
  PackageCase c{"", "", {}, {}, true, 256};
  for (int i = 0; i < 255; ++i) {
    c.entries.push_back("f" + std::to_string(i));
    c.list += c.entries.back() + "\r\n";
  }
  EXPECT_TRUE(unpack(c));
  EXPECT_EQ(files_in_folder(), 256u);
}

TEST_F(PackageUnpack, AnEntryWithABadCrcIsRemovedAndThePackageIncomplete) {
  RawEntry damaged = RawEntry::stored("b.exe", "program");
  damaged.data[0] = 'P';
  // Named by a wildcard line, which counts it although it does not come out.
  std::string archive = local_entry(RawEntry::stored("first", "a.ini\r\n*.exe\r\n")) +
                        local_entry(RawEntry::stored("a.ini", "[S]")) + local_entry(damaged);
  files.add_file("/dl/p.zip", archive);
  files.create_dirs("/pkg/prln~1");
  EXPECT_FALSE(Rozbal_subory(unzip, files, "/pkg/prln~1", "/dl/p.zip"));
  EXPECT_FALSE(files.file_exists("/pkg/prln~1/b.exe"));
  EXPECT_EQ(files.read_file("/pkg/prln~1/a.ini"), "[S]");
  EXPECT_THAT(ui.texts(), ::testing::ElementsAre(::testing::StartsWith("File /pkg/prln~1/b.exe has bad CRC !")));
}

TEST_F(PackageUnpack, ALongListReadsTheArchiveOnce) {
  // Tens of thousands of lines over a package with a few entries: the
  // archive is read a bounded number of times, not once per line. Lines
  // that name entries, others that name none, and wildcards.
  std::string list;
  for (int i = 0; i < 30000; ++i) list += i % 3 == 0 ? "missing" + std::to_string(i) + ".txt\r\n" : "";
  list += "a.ini\r\nB.EXE\r\nc.t?t\r\n";
  PackageCase c{"", list, {"a.ini", "b.exe", "c.txt", "d.dat"}, {}, false, 4};
  for (int i = 0; i < 200; ++i) c.entries.push_back("z" + std::to_string(i) + ".bin");
  EXPECT_FALSE(unpack(c));
  EXPECT_EQ(files.read_file("/pkg/prln~1/c.txt"), "c.txt");
  EXPECT_EQ(files_in_folder(), 4u);
  const std::size_t archive_size = files.read_file("/dl/package.zip")->size();
  EXPECT_LE(files.bytes_read, 8 * archive_size);
}

TEST_F(PackageUnpack, LinesNamingWrittenEntriesAgainWriteNothingAgain) {
  // Thousands of lines that select the same entries: every entry is read
  // and written once, the result and count are those of writing them all
  // again, and the window gets its turn between the lines.
  PackageCase c{"", "", {}, {}, false, 201};
  for (int i = 0; i < 200; ++i) c.entries.push_back("e" + std::to_string(i) + ".txt");
  for (int i = 0; i < 1000; ++i) c.list += "*.*\r\nE7.TXT\r\n";
  for (bool seekable : {true, false}) {
    SCOPED_TRACE(seekable ? "seekable" : "read forward");
    files = MemoryFiles();
    files.seekable = seekable;
    int pumps = 0;
    std::string archive;
    archive += local_entry(RawEntry::stored("first", c.list));
    for (const auto& e : c.entries) archive += local_entry(RawEntry::stored(e, e));
    put_le(archive, 0x02014B50, 4);
    files.add_file("/dl/package.zip", archive);
    files.create_dirs("/pkg/prln~1");
    EXPECT_FALSE(Rozbal_subory(unzip, files, "/pkg/prln~1", "/dl/package.zip", [&] { ++pumps; }));
    EXPECT_EQ(pumps, 2000);
    EXPECT_EQ(files_in_folder(), 201u);
    EXPECT_EQ(files.opened_for_writing.size(), 201u);
    EXPECT_EQ(files.read_file("/pkg/prln~1/e7.txt"), "e7.txt");
    EXPECT_EQ(files.read_file("/pkg/prln~1/e199.txt"), "e199.txt");
    if (seekable) {
      EXPECT_LE(files.bytes_read, 3 * archive.size());
    }
  }
  // The same count as before: a list that names each entry once is complete.
  files = MemoryFiles();
  PackageCase once{"", "a.ini\r\nb.exe\r\n", {"a.ini", "b.exe"}, {}, true, 3};
  EXPECT_TRUE(unpack(once));
}

TEST_F(PackageUnpack, AMissingPackageIsIncomplete) {
  files.create_dirs("/pkg/prln~1");
  EXPECT_FALSE(Rozbal_subory(unzip, files, "/pkg/prln~1", "/dl/none.zip"));
  EXPECT_TRUE(ui.texts().empty());
}

}  // namespace
}  // namespace parelia::testing
