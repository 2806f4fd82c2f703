#include "platform/linux/linux_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"

namespace parelia::platform {
namespace {

using parelia::testing::TempDir;

TEST(LinuxFileSystem, MapsSystemPathsOntoTheDisk) {
  TempDir dir;
  dir.write("Parelia/Obchod/Obchod.INI", "x");
  dir.write("twice/a.txt", "1");
  dir.write("twice/A.TXT", "2");
  ::setenv("PARELIA_DRIVE_Q", dir.path().c_str(), 1);
  ::unsetenv("PARELIA_DRIVE_R");
  ::setenv("PARELIA_UNC_SRV_1", dir.path().c_str(), 1);
  ::unsetenv("PARELIA_UNC_OTHER");
  LinuxFileSystem files;
  const std::string root = dir.path();
  const struct {
    std::string given;
    std::optional<std::string> mapped;
  } cases[] = {
      {root + "Parelia\\Obchod\\Obchod.INI", root + "Parelia/Obchod/Obchod.INI"},
      {root + "parelia\\OBCHOD\\obchod.ini", root + "Parelia/Obchod/Obchod.INI"},
      {"q:\\PARELIA\\obchod\\", root + "Parelia/Obchod/"},
      {"Q:/Parelia/Nove/Subor.txt", root + "Parelia/Nove/Subor.txt"},  // missing parts stay as given
      {root + "twice/A.txt", root + "twice/A.TXT"},  // two matches: the first in byte order
      {root + "twice/a.txt", root + "twice/a.txt"},
      {"R:\\x", std::nullopt},                        // an unmapped drive does not exist
      {"\\\\srv-1\\Parelia\\obchod", root + "Parelia/Obchod"},  // a mapped network share
      {"\\\\OTHER\\Parelia", std::nullopt},              // an unmapped one does not exist
      // ".." stops at the root of the drive or share.
      {"Q:\\..\\..\\..\\etc\\hostname", root + "etc/hostname"},
      {"q:\\Parelia\\..\\..\\parelia\\.\\obchod\\", root + "Parelia/Obchod/"},
      {"\\\\SRV-1\\..\\x", root + "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(files.map(c.given), c.mapped) << c.given;
  EXPECT_TRUE(files.file_exists("Q:\\parelia\\obchod\\OBCHOD.ini"));
  EXPECT_TRUE(files.dir_exists("q:\\Parelia"));
  EXPECT_FALSE(files.file_exists("Q:\\..\\..\\..\\etc\\hostname"));
  EXPECT_FALSE(files.file_exists("R:\\Parelia\\Obchod\\Obchod.INI"));
  EXPECT_FALSE(files.write_file("R:\\new.txt", "x"));
  ::unsetenv("PARELIA_DRIVE_Q");
  ::unsetenv("PARELIA_UNC_SRV_1");
}

TEST(LinuxFileSystem, ListsByPatternWithoutRegardToCase) {
  TempDir dir;
  for (const char* name : {"instalt.lk~1", "INSTALR.LK~1", "x.lk~12", ".hidden.lk~1", "a.txt", "noext"})
    dir.write(name, "");
  std::filesystem::create_directory(dir / "sub.lk~1");
  LinuxFileSystem files;
  auto names = [&](const char* pattern) {
    std::vector<std::string> out;
    for (const auto& e : files.list(dir.path(), pattern)) out.push_back(e.name + (e.is_dir ? "/" : "") + (e.is_hidden ? "!" : ""));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names("*.lk~1"), (std::vector<std::string>{".hidden.lk~1!", "INSTALR.LK~1", "instalt.lk~1", "sub.lk~1/"}));
  EXPECT_EQ(names("*.*").size(), 7u);  // "*.*" takes names without a dot too
  EXPECT_EQ(names("?.TXT"), std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(files.list(dir / "missing", "*").empty());
}

TEST(LinuxFileSystem, WritesAndCopies) {
  TempDir dir;
  LinuxFileSystem files;
  ASSERT_TRUE(files.write_file(dir / "a.txt", "one"));
  ASSERT_TRUE(files.append_file(dir / "a.txt", "two"));
  EXPECT_EQ(dir.read("a.txt"), "onetwo");
  EXPECT_FALSE(files.copy_file(dir / "a.txt", dir / "a.txt"));  // the target exists
  ASSERT_TRUE(files.copy_file(dir / "A.TXT", dir / "b.txt"));
  EXPECT_EQ(dir.read("b.txt"), "onetwo");
  ASSERT_TRUE(files.create_dirs(dir / "x\\y\\z"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "x/y/z"));
  EXPECT_FALSE(files.remove_dir(dir / "x"));  // not empty
  EXPECT_FALSE(files.remove_file(dir / "x"));  // a folder is no file

  // A link of the user's own is written through; the file it names changes.
  dir.write("real/config.ini", "old");
  std::filesystem::create_symlink(dir / "real/config.ini", dir / "link.ini");
  ASSERT_TRUE(files.write_file(dir / "link.ini", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(dir.read("real/config.ini"), "new");

  // Read-only means no write permission at all, whoever runs the program;
  // such a file is neither written nor removed.
  ::chmod((dir / "b.txt").c_str(), 0444);
  EXPECT_TRUE(files.is_read_only(dir / "b.txt"));
  EXPECT_FALSE(files.is_read_only(dir / "a.txt"));
  EXPECT_FALSE(files.write_file(dir / "b.txt", "changed"));
  EXPECT_FALSE(files.remove_file(dir / "b.txt"));
  EXPECT_EQ(dir.read("b.txt"), "onetwo");

  // A move never replaces a file that is there.
  EXPECT_FALSE(files.rename(dir / "a.txt", dir / "link.ini"));
  EXPECT_TRUE(files.rename(dir / "a.txt", dir / "c.txt"));
}

TEST(LinuxFileSystem, WritesKeepWhatOthersShareOfAFile) {
  TempDir dir;
  LinuxFileSystem files;
  // Another name of the same file sees the change.
  dir.write("config.ini", "old");
  std::filesystem::create_hard_link(dir / "config.ini", dir / "alias.ini");
  ASSERT_TRUE(files.write_file(dir / "config.ini", "new"));
  EXPECT_EQ(dir.read("alias.ini"), "new");

  // A file of another user keeps its owner (only root can tell).
  if (::getuid() == 0) {
    dir.write("theirs.ini", "old");
    ASSERT_EQ(::chown((dir / "theirs.ini").c_str(), 4321, 4321), 0);
    ASSERT_TRUE(files.write_file(dir / "theirs.ini", "new"));
    struct stat st;
    ASSERT_EQ(::stat((dir / "theirs.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(dir.read("theirs.ini"), "new");
  }

  // A new file gets the user's default permissions.
  const mode_t old_mask = ::umask(077);
  ASSERT_TRUE(files.write_file(dir / "private.ini", "secret"));
  ASSERT_TRUE(files.append_file(dir / "private.log", "secret"));
  ::umask(old_mask);
  for (const char* name : {"private.ini", "private.log"}) {
    struct stat st;
    ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST(LinuxFileSystem, SystemFolderIsOurOwn) {
  TempDir dir;
  ::setenv("PARELIA_SYSTEM_DIR", (dir / "system").c_str(), 1);
  LinuxFileSystem files;
  EXPECT_EQ(files.system_dir(), dir / "system/");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "system"));
  ::unsetenv("PARELIA_SYSTEM_DIR");
}

}  // namespace
}  // namespace parelia::platform
