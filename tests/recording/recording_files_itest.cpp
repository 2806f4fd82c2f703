// The recording file system of a plan over real files: later steps see what
// earlier ones would have done, the disk stays as it was, and each change is
// recorded once, as the same change a real run records.
#include "recording/recording_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia::testing {
namespace {

std::vector<std::string> described(const ChangeJournal& journal) {
  std::vector<std::string> lines;
  for (const auto& c : journal.changes()) lines.push_back(describe_change(c));
  return lines;
}

struct Recorded {
  TempDir dir;
  TestFiles disk{dir / "tmp/"};
  ChangeJournal journal;
  std::string d = dir.path();
  Recorded() {
    journal.set_recording(true);
    dir.write("src/a.txt", "aaa");
    dir.write("dst/old.txt", "old");
    dir.write("dst/full/x", "x");
  }
  // The same steps, against the plan's overlay or passed on to the disk.
  std::vector<std::string> steps(platform::FileSystem& files) {
    EXPECT_TRUE(files.create_dirs(d + "dst/new/deep/"));
    EXPECT_TRUE(files.dir_exists(d + "dst/NEW/deep"));  // names without regard to case
    EXPECT_TRUE(files.replace_with_copy(d + "src/a.txt", d + "dst/new/deep/a.txt"));
    EXPECT_EQ(files.read_file(d + "dst/new/deep/a.txt"), "aaa");
    EXPECT_TRUE(files.replace_with_copy(d + "src/a.txt", d + "dst/old.txt"));
    EXPECT_TRUE(files.rename(d + "dst/old.txt", d + "dst/renamed.txt"));
    EXPECT_FALSE(files.file_exists(d + "dst/old.txt"));
    EXPECT_EQ(files.read_file(d + "dst/renamed.txt"), "aaa");
    EXPECT_FALSE(files.remove_dir(d + "dst/full"));  // not empty
    EXPECT_TRUE(files.remove_file(d + "dst/full/x"));
    EXPECT_TRUE(files.remove_dir(d + "dst/full"));
    EXPECT_TRUE(files.write_file(d + "dst/k.ini", "[S]\r\nA=1\r\n"));
    EXPECT_TRUE(files.write_file(d + "dst/k.ini", "[S]\r\nA=1\r\nB=2\r\n"));
    EXPECT_FALSE(files.write_file(d + "nowhere/k.ini", "x"));  // no folder
    std::vector<std::string> names;
    for (const auto& e : files.list(d + "dst", "*.*")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"k.ini", "new", "renamed.txt"}));
    return described(journal);
  }
};

TEST(RecordingFiles, APlanSeesItsOwnStepsAndLeavesTheDisk) {
  Recorded plan;
  RecordingFileSystem files(plan.disk, plan.journal, false);
  const auto planned = plan.steps(files);
  // Nothing happened on the disk.
  EXPECT_EQ(plan.dir.read("dst/old.txt"), "old");
  EXPECT_TRUE(plan.dir.exists("dst/full/x"));
  EXPECT_FALSE(plan.dir.exists("dst/new"));
  EXPECT_FALSE(plan.dir.exists("dst/k.ini"));
  const std::string d = plan.d;
  EXPECT_EQ(planned, (std::vector<std::string>{
                         "folder " + d + "dst/new",
                         "folder " + d + "dst/new/deep",
                         "copy " + d + "src/a.txt -> " + d + "dst/new/deep/a.txt (new)",
                         "copy " + d + "src/a.txt -> " + d + "dst/old.txt (replaces)",
                         "rename " + d + "dst/old.txt -> " + d + "dst/renamed.txt",
                         "delete " + d + "dst/full/x",
                         "delete-folder " + d + "dst/full",
                         "write " + d + "dst/k.ini (new)",
                         "ini " + d + "dst/k.ini [S] A=1",
                         "write " + d + "dst/k.ini (replaces)",
                         "ini " + d + "dst/k.ini [S] B=2",
                     }));
  EXPECT_EQ(plan.journal.files_written(), 4u);
  EXPECT_EQ(plan.journal.files_deleted(), 1u);

  // The same steps made for real are recorded alike.
  Recorded real;
  RecordingFileSystem passed_on(real.disk, real.journal, true);
  auto done = real.steps(passed_on);
  for (auto& line : done)
    for (auto at = line.find(real.d); at != std::string::npos; at = line.find(real.d, at + plan.d.size()))
      line.replace(at, real.d.size(), plan.d);
  EXPECT_EQ(done, planned);
  EXPECT_EQ(real.dir.read("dst/renamed.txt"), "aaa");
}

}  // namespace
}  // namespace parelia::testing
