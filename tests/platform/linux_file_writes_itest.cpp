// Writing files others share, and the private workspace in the shared
// temporary folder: real files, a second user where only root can make one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/linux/linux_files.h"
#include "support/temp_dir.h"

namespace parelia::platform {
namespace {

using parelia::testing::TempDir;

constexpr uid_t kOtherUser = 4321;

// Runs `body` in a child process (as `uid` when not 0) and returns its exit
// status; the child's limits and identity never touch the test.
int in_child(const std::function<int()>& body, uid_t uid = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// An access list granting user 4321 read and write: the attribute's binary
// form (version 2, then tag, permissions and id of each entry).
std::string access_list() {
  std::string blob;
  auto u32 = [&blob](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) blob += static_cast<char>(v >> (8 * i));
  };
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    blob += static_cast<char>(tag & 0xFF);
    blob += static_cast<char>(tag >> 8);
    blob += static_cast<char>(perm & 0xFF);
    blob += static_cast<char>(perm >> 8);
    u32(id);
  };
  u32(2);
  entry(0x01, 6, 0xFFFFFFFF);  // owner
  entry(0x02, 6, kOtherUser);  // named user
  entry(0x04, 6, 0xFFFFFFFF);  // group
  entry(0x10, 6, 0xFFFFFFFF);  // mask
  entry(0x20, 0, 0xFFFFFFFF);  // others
  return blob;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

TEST(LinuxFileWrites, ARewriteKeepsGroupModeAccessListAndAttributes) {
  TempDir dir;
  LinuxFileSystem files;
  const std::string file = dir.write("shared.ini", "old");
  // A group the user is not in, which only root can give (users, 100).
  const gid_t group = ::getuid() == 0 ? 100 : ::getgid();
  ASSERT_EQ(::chown(file.c_str(), ::getuid(), group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  const std::string acl = access_list();
  ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(::setxattr(file.c_str(), "user.parelia", "kept", 4, 0), 0);

  ASSERT_TRUE(files.write_file(file, "new"));

  EXPECT_EQ(dir.read("shared.ini"), "new");
  const struct stat st = stat_of(file);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
  EXPECT_EQ(attribute(file, "user.parelia"), "kept");
  EXPECT_FALSE(std::filesystem::exists(file + ".~wr" + std::to_string(::getpid())));
}

TEST(LinuxFileWrites, AFileTheUserMayWriteInAFolderHeMayNotIsWrittenInPlace) {
  TempDir dir;
  // The folder is root's (or made read-only); the file is the writer's.
  const bool as_root = ::getuid() == 0;
  const uid_t writer = as_root ? kOtherUser : ::getuid();
  const std::string file = dir.write("ro/config.ini", "[A]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(file.c_str(), writer, as_root ? kOtherUser : ::getgid()), 0);
  ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);

  const int status = in_child(
      [&] {
        LinuxFileSystem files;
        return files.write_file(file, "[A]\r\nk=2\r\n") ? 0 : 1;
      },
      as_root ? kOtherUser : 0);

  ::chmod((dir / "ro").c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.read("ro/config.ini"), "[A]\r\nk=2\r\n");
  EXPECT_EQ(stat_of(file).st_uid, writer);
}

TEST(LinuxFileWrites, AnInPlaceWriteThatFailsHalfWayPutsTheOldContentBack) {
  TempDir dir;
  // A second name makes the write go in place; the size limit of the child
  // stands for a full disk.
  const std::string old = "[A]\r\nk=" + std::string(3000, 'o') + "\r\n";
  const std::string file = dir.write("config.ini", old);
  std::filesystem::create_hard_link(file, dir / "alias.ini");

  const int status = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    LinuxFileSystem files;
    return files.write_file(file, std::string(65536, 'n')) ? 1 : 0;
  });

  EXPECT_EQ(status, 0) << "the failed write was reported as done";
  EXPECT_EQ(dir.read("config.ini"), old);
  EXPECT_EQ(dir.read("alias.ini"), old);
}

TEST(LinuxFileWrites, TheWorkspaceIsAPrivateFolderOfOurOwn) {
  TempDir dir;
  // Put back for the tests after this one, however this one ends.
  struct TmpdirFor {
    explicit TmpdirFor(const std::string& folder) { ::setenv("TMPDIR", folder.c_str(), 1); }
    ~TmpdirFor() { ::unsetenv("TMPDIR"); }
  } tmpdir(dir.path());
  const std::string own = dir / ("parelia-" + std::to_string(::geteuid()));
  std::filesystem::create_directories(dir / "elsewhere");
  const struct {
    const char* name;
    std::function<void()> plant;  // what another user left under our name
    bool ours;                    // the name itself is taken
  } cases[] = {
      {"nothing there", [] {}, true},
      {"our folder from an earlier run", [&] { ::mkdir(own.c_str(), 0700); }, true},
      {"a link", [&] { std::filesystem::create_directory_symlink(dir / "elsewhere", own); }, false},
      {"a file", [&] { dir.write(own.substr(dir.path().size()), "x"); }, false},
      {"a folder open to all", [&] {
         ::mkdir(own.c_str(), 0700);
         ::chmod(own.c_str(), 0777);
       },
       false},
      {"another user's folder", [&] {
         ::mkdir(own.c_str(), 0700);
         if (::chown(own.c_str(), kOtherUser, kOtherUser) != 0) ::chmod(own.c_str(), 0707);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    std::filesystem::remove_all(own, ignored);
    c.plant();
    LinuxFileSystem files;
    const std::string workspace = files.temp_dir();
    ASSERT_EQ(workspace.back(), '/');
    const std::string folder = workspace.substr(0, workspace.size() - 1);
    EXPECT_EQ(folder == own, c.ours) << folder;
    EXPECT_EQ(std::filesystem::path(folder).parent_path().string() + "/", dir.path());
    const struct stat st = stat_of(folder);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The same object keeps its folder; nothing lands behind a link.
    EXPECT_EQ(files.temp_dir(), workspace);
    ASSERT_TRUE(files.write_file(workspace + "instalt.lk~1", "x"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
    std::filesystem::remove_all(folder, ignored);
  }
}

}  // namespace
}  // namespace parelia::platform
