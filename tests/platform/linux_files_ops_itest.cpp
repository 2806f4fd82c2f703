// The file operations of the script's folder and file steps on real folders:
// links are seen as links and never followed, copies and moves never leave a
// half-written destination.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/linux_files.h"
#include "support/copy_watch.h"
#include "support/temp_dir.h"

namespace parelia::platform {
namespace {

using parelia::testing::TempDir;
using parelia::testing::make_sparse_file;
using parelia::testing::wait_for_copy_in_progress;
namespace fs = std::filesystem;

mode_t mode_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Names in `folder` other than the ones given: leftovers of a copy.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(LinuxFileOps, ListsEntriesAsTheyAreOnTheDisk) {
  TempDir dir;
  dir.write("tree/b.txt", "b");
  dir.write("tree/.hidden", "h");
  dir.write("tree/sub/inner.txt", "i");
  dir.write("elsewhere/x", "x");
  fs::create_directory_symlink(dir / "elsewhere", dir / "tree/folder-link");
  fs::create_symlink(dir / "missing", dir / "tree/dangling");
  fs::create_directory_symlink(dir / "tree", dir / "tree-link");
  LinuxFileSystem files;

  auto entries = files.list_folder(dir / "TREE\\", false);
  ASSERT_TRUE(entries);
  std::vector<std::string> seen;
  for (const auto& e : *entries) {
    const char* kind = e.kind == EntryKind::file     ? "file"
                       : e.kind == EntryKind::folder ? "folder"
                       : e.kind == EntryKind::link   ? "link"
                                                     : "other";
    seen.push_back(e.name + ":" + kind + (e.hidden ? ":hidden" : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{".hidden:file:hidden", "b.txt:file", "dangling:link",
                                            "folder-link:link", "sub:folder"}));
  // A folder that is a link is entered only when asked to.
  EXPECT_FALSE(files.list_folder(dir / "tree-link/", false));
  EXPECT_TRUE(files.list_folder(dir / "tree-link/", true));
  EXPECT_FALSE(files.list_folder(dir / "missing/", true));
}

TEST(LinuxFileOps, ClearingAttributesGivesTheOwnerWriteAndNeverTouchesALinkTarget) {
  TempDir dir;
  const struct {
    mode_t before;
    mode_t after;
  } cases[] = {
      {0444, 0644},
      {0555, 0755},   // a read-only program stays a program
      {04550, 04750},  // special bits stay
      {0640, 0640},   // nothing to clear
  };
  LinuxFileSystem files;
  for (const auto& c : cases) {
    const std::string file = dir.write("f", "x");
    ::chmod(file.c_str(), c.before);
    EXPECT_TRUE(files.clear_attributes(file));
    EXPECT_EQ(mode_of(file), c.after) << std::oct << c.before;
    fs::remove(file);
  }
  const std::string target = dir.write("target", "t");
  ::chmod(target.c_str(), 0444);
  fs::create_symlink(target, dir / "link");
  EXPECT_TRUE(files.clear_attributes(dir / "link"));
  EXPECT_EQ(mode_of(target), 0444u);
  EXPECT_FALSE(files.clear_attributes(dir / "absent"));
}

TEST(LinuxFileOps, RemovesOnlyLinks) {
  TempDir dir;
  const std::string target = dir.write("target/x", "x");
  fs::create_directory_symlink(dir / "target", dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  LinuxFileSystem files;
  EXPECT_TRUE(files.remove_link(dir / "link\\"));  // a trailing separator names the link too
  EXPECT_TRUE(files.remove_link(dir / "dangling"));
  EXPECT_FALSE(files.remove_link(target));
  EXPECT_FALSE(files.remove_link(dir / "target"));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"target"}));
  EXPECT_EQ(dir.read("target/x"), "x");
}

TEST(LinuxFileOps, CopyReplacesTheDestinationInOneStep) {
  TempDir dir;
  const std::string source = dir.write("src/prog", "new content");
  ::chmod(source.c_str(), 0555);
  struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
  ::utimensat(AT_FDCWD, source.c_str(), times, 0);
  dir.write("dst/prog", "old");
  dir.write("dst/readonly", "kept");
  ::chmod((dir / "dst/readonly").c_str(), 0444);
  fs::create_directory(dir / "dst/folder");
  const std::string victim = dir.write("victim", "must stay");
  fs::create_symlink(victim, dir / "dst/planted");
  LinuxFileSystem files;

  EXPECT_TRUE(files.replace_with_copy(source, dir / "DST\\Prog"));
  EXPECT_EQ(dir.read("dst/prog"), "new content");
  EXPECT_EQ(mode_of(dir / "dst/prog"), 0555u);
  EXPECT_EQ(fs::last_write_time(dir / "dst/prog"), fs::last_write_time(source));
  EXPECT_TRUE(files.replace_with_copy(source, dir / "dst/new"));
  EXPECT_EQ(dir.read("dst/new"), "new content");

  // A read-only file and a folder are not replaced.
  EXPECT_FALSE(files.replace_with_copy(source, dir / "dst/readonly"));
  EXPECT_EQ(dir.read("dst/readonly"), "kept");
  EXPECT_FALSE(files.replace_with_copy(source, dir / "dst/folder"));
  // A planted link is replaced by the file, its target is not written.
  EXPECT_TRUE(files.replace_with_copy(source, dir / "dst/planted"));
  EXPECT_FALSE(fs::is_symlink(dir / "dst/planted"));
  EXPECT_EQ(dir.read("dst/planted"), "new content");
  EXPECT_EQ(dir.read("victim"), "must stay");
  // No folder below the destination is made, no source is invented.
  EXPECT_FALSE(files.replace_with_copy(source, dir / "dst/Bin/prog"));
  EXPECT_FALSE(files.replace_with_copy(dir / "src/absent", dir / "dst/other"));
  EXPECT_EQ(names_in(dir / "dst"), (std::vector<std::string>{"folder", "new", "planted", "prog", "readonly"}));
}

TEST(LinuxFileOps, FolderCopyTargetFindsNamesAsTheWholePathDoes) {
  TempDir dir;
  const std::string source = dir.write("src/a", "new");
  dir.write("dst/Readme.TXT", "old");
  dir.write("dst/Dup.txt", "old");
  dir.write("dst/DUP.TXT", "old");
  dir.write("dst/readonly", "kept");
  ::chmod((dir / "dst/readonly").c_str(), 0444);
  fs::create_directory(dir / "dst/folder");
  LinuxFileSystem files;
  std::vector<std::string> ambiguous;
  files.on_ambiguous_name = [&](const std::string&, const std::string& taken) { ambiguous.push_back(taken); };
  auto target = files.copy_target(dir / "DST\\");

  // Another spelling there when the folder was read, or copied in since.
  EXPECT_TRUE(target->replace_with_copy(source, "README.txt"));
  EXPECT_TRUE(target->replace_with_copy(source, "dup.txt"));
  EXPECT_EQ(ambiguous, std::vector<std::string>{dir / "dst/DUP.TXT"});
  EXPECT_TRUE(target->replace_with_copy(source, "new.txt"));
  EXPECT_TRUE(target->replace_with_copy(source, "NEW.TXT"));
  EXPECT_FALSE(target->replace_with_copy(source, "READONLY"));
  EXPECT_FALSE(target->replace_with_copy(source, "Folder"));
  // Names another program makes while the copy runs are not taken over,
  // whatever they are (a link is neither replaced nor written through);
  // another spelling is not seen, and the copy makes its own, as if it had
  // come first.
  dir.write("dst/made-ro", "theirs");
  ::chmod((dir / "dst/made-ro").c_str(), 0444);
  const std::string victim = dir.write("victim", "must stay");
  fs::create_symlink(victim, dir / "dst/planted");
  dir.write("dst/Later.txt", "theirs");
  EXPECT_FALSE(target->replace_with_copy(source, "made-ro"));
  EXPECT_FALSE(target->replace_with_copy(source, "planted"));
  EXPECT_TRUE(target->replace_with_copy(source, "later.txt"));
  EXPECT_TRUE(target->finish());
  EXPECT_TRUE(target->clear_attributes("readme.TXT"));
  EXPECT_FALSE(target->clear_attributes("absent"));

  EXPECT_EQ(names_in(dir / "dst"), (std::vector<std::string>{"DUP.TXT", "Dup.txt", "Later.txt", "Readme.TXT",
                                                              "folder", "later.txt", "made-ro", "new.txt",
                                                              "planted", "readonly"}));
  for (const char* name : {"DUP.TXT", "Readme.TXT", "new.txt", "later.txt"})
    EXPECT_EQ(dir.read(std::string("dst/") + name), "new") << name;
  for (const char* name : {"Dup.txt", "Later.txt", "made-ro", "readonly"})
    EXPECT_NE(dir.read(std::string("dst/") + name), "new") << name;
  EXPECT_TRUE(fs::is_symlink(dir / "dst/planted"));
  EXPECT_EQ(dir.read("victim"), "must stay");
  // A folder that is not there: every copy into it fails.
  EXPECT_FALSE(files.copy_target(dir / "none/")->replace_with_copy(source, "a"));
  EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST(LinuxFileOps, CopyThatFailsHalfWayLeavesTheDestinationAsItWas) {
  TempDir dir;
  const std::string source = dir.write("big", std::string(3 << 20, 'b'));
  dir.write("dst/big", "old");
  // Writes past 1 MB fail, as on a full disk.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  LinuxFileSystem files;
  const bool copied = files.replace_with_copy(source, dir / "dst/big");
  const bool copied_new = files.replace_with_copy(source, dir / "dst/new");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(copied_new);
  EXPECT_EQ(dir.read("dst/big"), "old");
  EXPECT_EQ(names_in(dir / "dst"), (std::vector<std::string>{"big"}));
}

// Each way of copying a file into a new name, run in a child process while
// the test watches the destination folder: the copy is made under a hidden
// name and only ever takes the destination's name complete; a file another
// program puts under that name meanwhile is kept and the copy fails.
TEST(LinuxFileOps, ACopyTakesItsNameOnlyCompleteAndNeverOverOneThatAppeared) {
  TempDir dir;
  const std::string source = dir / "big.bin";
  make_sparse_file(source, off_t{256} << 20);
  const std::vector<std::pair<const char*, std::function<bool(LinuxFileSystem&, const std::string&)>>> ways{
      {"replace_with_copy", [&](LinuxFileSystem& files, const std::string& to) { return files.replace_with_copy(source, to); }},
      {"copy_file", [&](LinuxFileSystem& files, const std::string& to) { return files.copy_file(source, to); }},
      {"copy_target", [&](LinuxFileSystem& files, const std::string& to) {
         auto target = files.copy_target(dir / "dst/");
         return target->replace_with_copy(source, fs::path(to).filename().string()) && target->finish();
       }}};
  fs::create_directory(dir / "dst");
  for (const auto& [way, copy] : ways) {
    SCOPED_TRACE(way);
    const std::string to = dir / "dst/copy.bin";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LinuxFileSystem files;
      ::_exit(copy(files, to) ? 0 : 1);
    }
    const std::string seen = wait_for_copy_in_progress(dir / "dst/", "copy.bin");
    const bool final_name_free = !fs::exists(to);
    dir.write("dst/copy.bin", "theirs");
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(seen.starts_with(".copy.bin")) << seen;
    EXPECT_TRUE(final_name_free);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(dir.read("dst/copy.bin"), "theirs");
    EXPECT_EQ(names_in(dir / "dst"), std::vector<std::string>{"copy.bin"});
    fs::remove(to);
  }
  // Unhindered, each copy is complete and the folder holds nothing else.
  LinuxFileSystem files;
  for (const auto& [way, copy] : ways) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(copy(files, dir / "dst/copy.bin"));
    EXPECT_EQ(fs::file_size(dir / "dst/copy.bin"), fs::file_size(source));
    EXPECT_EQ(names_in(dir / "dst"), std::vector<std::string>{"copy.bin"});
    fs::remove(dir / "dst/copy.bin");
  }
}

TEST(LinuxFileOps, MovesWithinAndAcrossFileSystemsWithoutReplacing) {
  TempDir dir;
  dir.write("a", "A");
  dir.write("taken", "T");
  LinuxFileSystem files;
  EXPECT_TRUE(files.move_file(dir / "A", dir / "b"));
  EXPECT_EQ(dir.read("b"), "A");
  EXPECT_FALSE(files.move_file(dir / "b", dir / "taken"));
  EXPECT_EQ(dir.read("taken"), "T");
  EXPECT_EQ(dir.read("b"), "A");

  // Another file system: memory-backed /dev/shm beside the disk.
  struct stat here {}, there {};
  if (::stat("/dev/shm", &there) != 0 || ::stat(dir.path().c_str(), &here) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system to move across";
  std::string shm = "/dev/shm/parelia-test-XXXXXX";
  if (!::mkdtemp(shm.data())) GTEST_SKIP() << "/dev/shm cannot be written";
  shm += '/';
  std::ofstream(shm + "far.txt") << "far";
  ::chmod((shm + "far.txt").c_str(), 0751);
  fs::create_symlink("far.txt", shm + "far-link");
  std::ofstream(shm + "blocked.txt") << "B";
  EXPECT_TRUE(files.move_file(shm + "far.txt", dir / "near.txt"));
  EXPECT_TRUE(files.move_file(shm + "far-link", dir / "near-link"));
  EXPECT_FALSE(files.move_file(shm + "blocked.txt", dir / "taken"));
  const bool blocked_stays = fs::exists(shm + "blocked.txt");
  const bool far_gone = !fs::exists(shm + "far.txt");
  fs::remove_all(shm);
  EXPECT_EQ(dir.read("near.txt"), "far");
  EXPECT_EQ(mode_of(dir / "near.txt"), 0751u);
  EXPECT_TRUE(far_gone);
  EXPECT_EQ(fs::read_symlink(dir / "near-link"), "far.txt");  // the link itself, same text
  EXPECT_TRUE(blocked_stays);
  EXPECT_EQ(dir.read("taken"), "T");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"b", "near-link", "near.txt", "taken"}));
}

}  // namespace
}  // namespace parelia::platform
