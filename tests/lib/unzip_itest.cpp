// The ZIP reader on real files, with Info-ZIP unzip as the independent
// reference: it must read what our encoders write, and we must read what
// it reads the same way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "lib/unzip.h"
#include "lib/zip_write_archive.h"
#include "lib/zip_write_bits.h"
#include "platform/linux/linux_files.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "unzip_test_archives.h"

namespace parelia::testing {
namespace {

using ::testing::IsEmpty;

struct CommandResult {
  int status = -1;
  std::string output;
};

CommandResult run(const std::string& command) {
  CommandResult r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
  int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class UnZipReal : public ::testing::Test {
 public:
  UnZipReal() {
    unzip.OnError = [this](TUnZip&, const std::string& m) { messages.push_back(m); };
  }
  void SetUp() override {
    if (run("unzip -v").status != 0) GTEST_SKIP() << "Info-ZIP unzip is not installed";
  }
  // Extracts `archive` with our reader into `folder`.
  bool ours(const std::string& archive, const std::string& folder) {
    unzip.ArcName = archive;
    unzip.ExtrPath = folder;
    unzip.Files.clear();
    return unzip.Extract();
  }

  TempDir dir;
  platform::LinuxFileSystem files;
  FakeUi ui;
  TUnZip unzip{files, ui};
  std::vector<std::string> messages;
};

std::vector<zip::ArchiveMember> sample_members() {
  std::mt19937 random(17);
  std::string noise(100000, '\0');
  for (auto& c : noise) c = static_cast<char>(random());
  std::string text;
  for (int i = 0; i < 6000; ++i) text += "Kopírujem súbor " + std::to_string(i % 97) + ".dat\r\n";
  std::string binary;
  for (int i = 0; i < 50000; ++i) binary += static_cast<char>((i % 251) ^ (i >> 9));
  std::string runs = std::string(20000, '\0') + std::string(300, 'x') + "xy" + std::string(400, 'y');
  return {{"text.txt", text, 1700000000},
          {"binary.bin", binary, 1600000000},
          {"noise.bin", noise, 1500000000},
          {"runs.bin", runs, 1400000000},
          {"empty.txt", "", 1300000000}};
}

TEST_F(UnZipReal, InfoZipAcceptsOurShrinkAndImplodeAndBothReadersAgree) {
  const auto members = sample_members();
  for (const auto& [tag, method] : zip::kPackMethods) {
    if (zip::method_number(method) >= 2 && zip::method_number(method) <= 5) continue;  // unzip lacks Reduce
    SCOPED_TRACE(tag);
    const std::string archive = dir.write(std::string("m") + tag + ".zip", zip::build_archive(members, method));
    const auto test = run("unzip -t " + quoted(archive));
    EXPECT_EQ(test.status, 0) << test.output;

    ASSERT_TRUE(ours(archive, dir / (std::string("ours") + tag)));
    EXPECT_THAT(messages, IsEmpty());
    for (const auto& m : members) {
      EXPECT_EQ(dir.read(std::string("ours") + tag + "/" + m.name), m.content) << m.name;
      // The time stamp survives at DOS precision (two seconds).
      struct stat st {};
      ASSERT_EQ(::stat((dir / (std::string("ours") + tag + "/" + m.name)).c_str(), &st), 0);
      EXPECT_NEAR(static_cast<double>(st.st_mtime), static_cast<double>(m.mtime), 1.0) << m.name;
    }
  }
}

TEST_F(UnZipReal, WeReadOtherToolsArchivesAsInfoZipDoes) {
  std::vector<std::string> archives = {PARELIA_FIXTURES_DIR "/legacy-zip/shrink.zip",
                                       PARELIA_FIXTURES_DIR "/legacy-zip/implode.zip"};
  const auto shared = std::filesystem::path(shared_legacy_dir()) / "oldunzip";
  if (std::filesystem::exists(shared)) {
    archives.push_back((shared / "example-s.zip").string());
    archives.push_back((shared / "example-i.zip").string());
  }
  int n = 0;
  for (const auto& archive : archives) {
    SCOPED_TRACE(archive);
    const std::string theirs = dir / ("theirs" + std::to_string(n));
    const std::string mine = dir / ("mine" + std::to_string(n++));
    ASSERT_EQ(run("unzip -qq -o " + quoted(archive) + " -d " + quoted(theirs)).status, 0);
    ASSERT_TRUE(ours(archive, mine));
    for (const auto& entry : std::filesystem::directory_iterator(theirs)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(file_bytes(mine + "/" + name), file_bytes(entry.path().string())) << name;
    }
  }
  EXPECT_THAT(messages, IsEmpty());
}

// Our reader and Info-ZIP unzip extract `archive`; both must give the same
// bytes for every entry, and `expected` when it is given.
void expect_same_as_info_zip(UnZipReal& t, const std::string& archive, const std::string& tag,
                             const std::vector<zip::ArchiveMember>& expected) {
  const std::string theirs = t.dir / ("theirs-" + tag);
  const auto r = run("unzip -qq -o " + quoted(archive) + " -d " + quoted(theirs));
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(t.ours(archive, t.dir / ("ours-" + tag)));
  for (const auto& m : expected) {
    const std::string mine = file_bytes(t.dir / ("ours-" + tag + "/" + m.name));
    // Compared whole: a printed difference of several hundred KB says nothing.
    EXPECT_TRUE(mine == file_bytes(theirs + "/" + m.name)) << m.name << " differs from unzip's";
    EXPECT_TRUE(mine == m.content) << m.name << " differs from the original";
  }
}

TEST_F(UnZipReal, ShrinkCodeFreedByAClearStaysWhileANewCodeContinuesIt) {
  // 257 "AB", 258 "BC", 259 "CA", 260 "ABC"; the clear frees 258, 259 and
  // 260 (259 is the previous code). The next new code 258 continues the
  // freed 259; 259 is then reassigned ("DA"), so 258 reads "DAD". The second
  // clear must keep 259, which 258 still continues, and free 257, 258 and
  // 260; the code 259 that follows is "DA", not a free code.
  zip::BitWriter bits;
  for (unsigned code : {65, 66, 67, 257, 259, 256, 2, 68, 65, 258, 256, 2, 66, 259, 67}) bits.put(code, 9);
  const std::string content = "ABCABCADADADBDAC";
  RawEntry entry{"s.bin", bits.finish(), 1, 0, zip::crc32_of(content.data(), content.size()),
                 static_cast<std::uint32_t>(content.size())};
  const std::string archive = dir.write("clear.zip", complete_archive_of({entry}));
  expect_same_as_info_zip(*this, archive, "clear", {{"s.bin", content, 0}});
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(UnZipReal, LargeShrunkArchivesMatchInfoZip) {
  // Several hundred kilobytes of program-like and text data: the code table
  // fills and is partially cleared many times, and the encoder clears right
  // after a code that the clear frees, as the original compressor does.
  std::mt19937 random(23);
  std::string binary;
  while (binary.size() < 700000) {
    // Programs hold long runs of padding, which grow one string until
    // nothing but its own chain is left to clear.
    if (binary.size() % 100000 < 10) binary.append(60000 + binary.size() % 7, '\0');
    const std::uint32_t v = random();
    if (v % 5 == 0) {
      binary.append(1 + v % 7, static_cast<char>(v >> 8));
    } else if (v % 5 == 1 && binary.size() > 300) {
      binary += binary.substr(binary.size() - 300 + (v >> 8) % 200, 4 + (v >> 16) % 40);
    } else {
      binary.push_back(static_cast<char>(v >> 24));
    }
  }
  std::string text;
  for (int i = 0; i < 30000; ++i)
    text += "Polozka " + std::to_string(random() % 5000) + ";" + std::to_string(i % 37) + ";sklad\r\n";
  const std::vector<zip::ArchiveMember> members = {{"program.exe", binary, 0}, {"data.txt", text, 0}};
  const std::string archive = dir.write("large.zip", zip::build_archive(members, zip::PackMethod::shrink));
  const auto test = run("unzip -t " + quoted(archive));
  EXPECT_EQ(test.status, 0) << test.output;
  expect_same_as_info_zip(*this, archive, "large", members);
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(UnZipReal, NothingLandsOutsideTheTargetFolder) {
  const std::string archive = dir.write(
      "evil.zip", archive_of({RawEntry::stored("../escaped.txt", "x"),
                              RawEntry::stored("..\\escaped2.txt", "x"),
                              RawEntry::stored((dir / "abs.txt"), "x"),
                              RawEntry::stored("sub\\linked.txt", "x"),
                              RawEntry::stored("SUB2/linked2.txt", "x")}));
  ASSERT_TRUE(run("mkdir -p " + quoted(dir / "target") + " " + quoted(dir / "outside")).status == 0);
  // Folders inside the target that lead elsewhere, one in other letter case.
  std::filesystem::create_directory_symlink(dir / "outside", dir / "target/sub");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "target/sub2");
  unzip.ArcName = archive;
  unzip.ExtrPath = dir / "target";
  unzip.Files = {"../escaped.txt", "..\\escaped2.txt", dir / "abs.txt", "sub\\*.*", "SUB2\\*.*"};
  ASSERT_TRUE(unzip.Extract());
  EXPECT_EQ(messages.size(), 5u) << ::testing::PrintToString(messages);
  EXPECT_FALSE(dir.exists("escaped.txt"));
  EXPECT_FALSE(dir.exists("escaped2.txt"));
  EXPECT_FALSE(dir.exists("abs.txt"));
  EXPECT_FALSE(dir.exists("outside/linked.txt"));
  EXPECT_FALSE(dir.exists("outside/linked2.txt"));
}

// The package tool, when it has been built beside the program.
std::string pack_tool() {
  return (std::filesystem::path(PARELIA_INSTALATOR_PATH).parent_path() / "tools" / "parelia-pack")
      .string();
}

TEST_F(UnZipReal, PackageToolRefusesNamesTheInstallerCannotUnpack) {
  const std::string tool = pack_tool();
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "parelia-pack is not built at " << tool;
  const std::string good = quoted(dir.write("in/install.ini", "[SETUP]\r\n"));
  for (const char* name : {".hidden", "two\nlines", "star*.txt", "what?.txt"}) {
    const auto created =
        run(quoted(tool) + " create " + quoted(dir / "p.zip") + " " + good + " " + quoted(dir.write(std::string("in/") + name, "x")));
    EXPECT_EQ(created.status, 1) << name;
    EXPECT_FALSE(dir.exists("p.zip")) << name;
  }
}

TEST_F(UnZipReal, PackageToolRefusesWhatAnArchiveCannotDescribe) {
  const std::string tool = pack_tool();
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "parelia-pack is not built at " << tool;
  // A sparse file of 4 GiB takes no room on the disk.
  dir.write("in/big.bin", "");
  std::filesystem::resize_file(dir / "in/big.bin", std::uintmax_t{1} << 32);
  const auto big = run(quoted(tool) + " create " + quoted(dir / "big.zip") + " " + quoted(dir / "in/big.bin"));
  EXPECT_EQ(big.status, 1);
  EXPECT_THAT(big.output, ::testing::HasSubstr("4 GiB or more"));
  EXPECT_FALSE(dir.exists("big.zip"));

  // 65,535 files and the list are one entry too many; refused before any is read.
  std::string names;
  for (int i = 0; i < 65535; ++i) names += "f\n";
  dir.write("in/names", names);
  const auto many = run("cd " + quoted(dir / "in") + " && xargs -s 1000000 -a names " + quoted(tool) +
                        " create many.zip");
  EXPECT_NE(many.status, 0);  // xargs says 123 for a failed command
  EXPECT_THAT(many.output, ::testing::HasSubstr("at most 65534 files"));
  EXPECT_FALSE(dir.exists("in/many.zip"));
}

TEST_F(UnZipReal, PackageToolCreatesListsExtractsAndChecks) {
  const std::string tool = pack_tool();
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "parelia-pack is not built at " << tool;
  const auto members = sample_members();
  std::string inputs;
  for (const auto& m : members) inputs += " " + quoted(dir.write("in/" + m.name, m.content));

  for (const char* method : {"stored", "shrink", "implode", "implode-4k-2trees", "reduce2"}) {
    SCOPED_TRACE(method);
    const std::string package = dir / (std::string(method) + ".zip");
    const auto created = run(quoted(tool) + " create -m " + method + " " + quoted(package) + inputs);
    ASSERT_EQ(created.status, 0) << created.output;
    if (std::string(method) != "reduce2") {
      EXPECT_EQ(run("unzip -t " + quoted(package)).status, 0);
    }

    const auto listed = run(quoted(tool) + " list " + quoted(package));
    EXPECT_EQ(listed.status, 0);
    EXPECT_THAT(listed.output, ::testing::HasSubstr(" first\n"));
    EXPECT_THAT(listed.output, ::testing::HasSubstr(" noise.bin\n"));

    const std::string out = dir / (std::string("x-") + method);
    EXPECT_EQ(run(quoted(tool) + " extract " + quoted(package) + " " + quoted(out) + " '*.txt' first").status, 0);
    EXPECT_EQ(file_bytes(out + "/text.txt"), members[0].content);
    EXPECT_FALSE(std::filesystem::exists(out + "/noise.bin"));
    EXPECT_EQ(file_bytes(out + "/first"), "text.txt\r\nbinary.bin\r\nnoise.bin\r\nruns.bin\r\nempty.txt\r\n");

    const auto checked = run(quoted(tool) + " check " + quoted(package));
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_THAT(checked.output, ::testing::HasSubstr(": complete\n"));
  }
  // A package whose list names a file it does not hold is reported.
  const std::string bad = dir.write(
      "bad.zip", archive_of({RawEntry::stored("first", "a.txt\r\nb.txt\r\n"), RawEntry::stored("a.txt", "a")}));
  const auto checked = run(quoted(tool) + " check " + quoted(bad));
  EXPECT_EQ(checked.status, 1);
  EXPECT_THAT(checked.output, ::testing::HasSubstr(": incomplete\n"));

  // So is a package with an entry whose CRC does not match.
  RawEntry damaged = RawEntry::stored("a.txt", "abc");
  damaged.crc ^= 1;
  const std::string corrupt = dir.write(
      "corrupt.zip", archive_of({RawEntry::stored("first", "a.txt\r\n"), damaged}));
  const auto corrupt_checked = run(quoted(tool) + " check " + quoted(corrupt));
  EXPECT_EQ(corrupt_checked.status, 1);
  EXPECT_THAT(corrupt_checked.output, ::testing::HasSubstr("has bad CRC !"));
  EXPECT_THAT(corrupt_checked.output, ::testing::HasSubstr(": incomplete\n"));
}

}  // namespace
}  // namespace parelia::testing
