// The index of folder names behind the Linux file backend's look-ups of a
// name in another case: reused while a folder is unchanged, read again when
// another program changed it.
#include "platform/linux/folder_name_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/linux_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parelia::platform {
namespace {

using parelia::testing::ChildProcess;
using parelia::testing::TempDir;

// Runs `script` in a shell of its own: a second process that changes the folder.
void run_elsewhere(const std::string& script) {
  ChildProcess shell({"/bin/sh", "-c", script});
  ASSERT_EQ(shell.wait(), 0);
}

TEST(FolderNameIndex, AFolderChangedByAnotherProcessIsReadAgain) {
  TempDir dir;
  dir.write("d/Keep.txt", "k");
  const std::string d = dir / "d/";
  LinuxFileSystem files;
  // Read once: a new name stays as given, a known one in another case is found.
  EXPECT_EQ(files.map(d + "new.txt"), d + "new.txt");
  EXPECT_EQ(files.map(d + "KEEP.TXT"), d + "Keep.txt");
  // Names this program makes are known at once.
  ASSERT_TRUE(files.create_dir(d + "Made"));
  ASSERT_TRUE(files.open_write(d + "Written.txt"));
  EXPECT_EQ(files.map(d + "MADE\\x"), d + "Made/x");
  EXPECT_EQ(files.map(d + "written.TXT"), d + "Written.txt");

  // Another program makes, removes and renames names between two look-ups.
  run_elsewhere("cd '" + d + "' && touch NEW.TXT && rm Keep.txt && mv Made Other");
  EXPECT_EQ(files.map(d + "new.txt"), d + "NEW.TXT");
  EXPECT_EQ(files.map(d + "keep.txt"), d + "keep.txt");
  EXPECT_EQ(files.map(d + "made"), d + "made");
  EXPECT_EQ(files.map(d + "OTHER"), d + "Other");

  // A second spelling made by another program: the first in byte order.
  run_elsewhere("cd '" + d + "' && touch new.TXT");
  std::string taken;
  files.on_ambiguous_name = [&](const std::string&, const std::string& t) { taken = t; };
  EXPECT_EQ(files.map(d + "New.txt"), d + "NEW.TXT");
  EXPECT_EQ(taken, d + "NEW.TXT");
}

TEST(FolderNameIndex, ExactSpellingFirstAndFoldersHeldOpen) {
  TempDir dir;
  dir.write("d/b.txt", "1");
  dir.write("d/B.TXT", "2");
  dir.write("d/C.txt", "3");
  FolderNameIndex index;
  const std::string d = dir / "d";
  const struct {
    const char* asked;
    std::optional<std::string> name;
    bool several;
  } cases[] = {
      {"b.txt", "b.txt", false},  // the exact spelling, though another matches
      {"B.txt", "B.TXT", true},   // two others: the first in byte order
      {"c.TXT", "C.txt", false},
      {"d.txt", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto found = index.find(d, c.asked);
    ASSERT_EQ(found.has_value(), c.name.has_value()) << c.asked;
    if (!found) continue;
    EXPECT_EQ(found->name, *c.name) << c.asked;
    EXPECT_EQ(found->several, c.several) << c.asked;
  }
  // The same folder held open: the same names, and a name made through the
  // descriptor is taken in after its look-up.
  const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(index.find_at(fd, "c.txt")->name, "C.txt");
  EXPECT_FALSE(index.find_at(fd, "Neu"));
  ASSERT_EQ(::mkdirat(fd, "Neu", 0755), 0);
  index.created_at(fd, "Neu");
  EXPECT_EQ(index.find_at(fd, "NEU")->name, "Neu");
  ::close(fd);
  EXPECT_FALSE(index.find(dir / "gone", "x"));
}

}  // namespace
}  // namespace parelia::platform
