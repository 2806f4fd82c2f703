// The operations of the script's folder and file steps: listing without
// following links, clearing attributes, and copies and moves that never
// leave a half-written file at their destination.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/linux/linux_files.h"
#include "platform/linux/native_copy.h"

namespace parelia::platform {
namespace {

// A mapped path without trailing '/', so that lstat and open see the last
// component itself and not what a link there points to.
std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

EntryKind kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::link;
  if (S_ISDIR(mode)) return EntryKind::folder;
  if (S_ISREG(mode)) return EntryKind::file;
  return EntryKind::other;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the rest of `in` to `out`. The kernel copies without a trip through
// our memory where it can; a plain read/write loop with a large buffer takes
// over where it cannot (other file systems, old kernels). Both move the
// files' offsets, so the loop goes on where the kernel stopped.
bool copy_data(int in, int out) {
  for (;;) {
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
    if (n > 0) continue;
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
    break;
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!write_all(out, buffer.data(), static_cast<std::size_t>(n))) return false;
  }
}

// A new name beside `target` for data on its way there: hidden, unlikely
// to be taken, and created exclusively by the caller.
std::string sibling_name(const std::string& target) {
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    static unsigned counter = 0;
    std::snprintf(reinterpret_cast<char*>(random), sizeof random, "%05u", ++counter % 100000);
  }
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%02x%02x%02x%02x%02x%02x", random[0], random[1], random[2], random[3],
                random[4], random[5]);
  std::size_t slash = target.rfind('/');
  std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, name_at) + "." + target.substr(name_at) + ".~" + suffix;
}

// Creates a new file beside `target` that nobody else has opened and that
// is no link; -1 when none can be made. `temp` receives its name.
int create_sibling(const std::string& target, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp = sibling_name(target);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes what was written to `fd` survive a crash of the machine, not only
// of the program. A file system that cannot flush (EINVAL) has nothing to
// wait for.
bool flush_to_disk(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

// Flushes the folder that holds `path`, so that a name just renamed into
// it is on the disk as well as the data under it.
bool flush_folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = flush_to_disk(fd);
  return ::close(fd) == 0 && ok;
}

// Fills the new file `out` from the open regular file `in` (described by
// `st`): its data and its modification time, flushed to the disk when
// `flush` says so. Closes `out`.
bool fill_copy(int in, const struct stat& st, int out, bool flush) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  bool ok = copy_data(in, out) && ::futimens(out, times) == 0 && (!flush || flush_to_disk(out));
  return ::close(out) == 0 && ok;
}

// Copies the open regular file `in` (described by `st`) into a new hidden
// file beside `target` with the same permission bits and modification time.
// Returns the new file's name, or empty on failure (nothing is left behind).
std::string copy_beside(int in, const struct stat& st, const std::string& target, bool flush) {
  std::string temp;
  int out = create_sibling(target, st.st_mode & 0777, temp);
  if (out < 0) return {};
  if (!fill_copy(in, st, out, flush)) {
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

// False for what a copy never replaces: a folder or a read-only file.
bool replaceable(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return false;
  return !(S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0);
}

// rename() that never replaces `to`; where the file system cannot promise
// that, a check right before the rename stands in for it.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves across file systems: a copy (or a new link with the same text) is
// renamed into place beside `to`, then `from` goes; when it cannot go, the
// copy is taken back so that exactly one of the two names holds the file.
bool move_by_copy(const std::string& from, const std::string& to) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return false;
  std::string temp;
  if (S_ISLNK(st.st_mode)) {
    std::vector<char> text(static_cast<std::size_t>(st.st_size) + 1);
    ssize_t n = ::readlink(from.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return false;
    temp = sibling_name(to);
    if (::symlink(std::string(text.data(), static_cast<std::size_t>(n)).c_str(), temp.c_str()) != 0) return false;
  } else if (S_ISREG(st.st_mode)) {
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    struct stat opened;
    if (::fstat(in, &opened) == 0 && S_ISREG(opened.st_mode)) temp = copy_beside(in, opened, to, true);
    ::close(in);
    if (temp.empty()) return false;
  } else {
    return false;
  }
  // The copy is on the disk under its new name before the old one goes, so
  // that a crash in between never loses both.
  if (!rename_no_replace(temp, to)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (!flush_folder_of(to) || ::unlink(from.c_str()) != 0) {
    ::unlink(to.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<FolderEntry>> LinuxFileSystem::list_folder(const std::string& folder, bool enter_link) {
  auto m = map(folder.empty() ? "." : folder);
  if (!m) return std::nullopt;
  int fd = ::open(without_trailing_slash(*m).c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | (enter_link ? 0 : O_NOFOLLOW));
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<FolderEntry> out;
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // An entry that vanished since the folder was read is not there.
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    out.push_back({name, kind_of(st.st_mode), name[0] == '.'});
    errno = 0;
  }
  const bool read_error = errno != 0;
  ::closedir(dir);
  if (read_error) return std::nullopt;
  // In name order, as the system's own file systems list them, so that a
  // run does the same thing in the same order every time.
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return out;
}

bool clear_attributes_native(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return true;  // its target is not ours to change
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_mode & S_IWUSR) return true;
  const mode_t mode = (st.st_mode & 07777) | S_IWUSR;
  if (::fchmodat(AT_FDCWD, native.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) return true;
  // Without /proc the C library cannot refuse links on its own: open the
  // file itself, never a link put there since it was looked at.
  int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0;
  ::close(fd);
  return ok;
}

bool LinuxFileSystem::clear_attributes(const std::string& path) {
  auto m = map(path);
  return m && clear_attributes_native(without_trailing_slash(*m));
}

bool LinuxFileSystem::remove_link(const std::string& path) {
  auto m = map(path);
  if (!m) return false;
  const std::string native = without_trailing_slash(*m);
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(native.c_str()) == 0;
}

bool copy_over_native(const std::string& source, const std::string& target, bool absent_before, bool flush) {
  struct stat st;
  const bool exists = !absent_before && ::lstat(target.c_str(), &st) == 0;
  if (exists && !replaceable(st)) return false;
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string temp;
  if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode)) temp = copy_beside(in, st, target, flush);
  ::close(in);
  if (temp.empty()) return false;
  // Only a complete copy ever carries the destination's name. An existing
  // file (or a link planted in its place) is replaced in one step and
  // nothing is written through a link; a name that was free is taken only
  // while it still is, so whatever appeared there meanwhile stays.
  const bool placed = exists ? ::rename(temp.c_str(), target.c_str()) == 0 : rename_no_replace(temp, target);
  if (!placed) {
    ::unlink(temp.c_str());
    return false;
  }
  return !flush || flush_folder_of(target);
}

bool flush_file_system_of(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = (::syncfs(fd) == 0) && flush_to_disk(fd);
  return ::close(fd) == 0 && ok;
}

bool LinuxFileSystem::replace_with_copy(const std::string& from, const std::string& to) {
  auto source = map(from);
  auto target = map(to);
  return source && target && copy_over_native(*source, without_trailing_slash(*target), false, true);
}

bool LinuxFileSystem::move_file(const std::string& from, const std::string& to) {
  auto a = map(from);
  auto b = map(to);
  if (!a || !b) return false;
  const std::string source = without_trailing_slash(*a);
  const std::string target = without_trailing_slash(*b);
  if (rename_no_replace(source, target)) return true;
  return errno == EXDEV && move_by_copy(source, target);
}

bool LinuxFileSystem::same_file(const std::string& a, const std::string& b) {
  auto ma = map(a);
  auto mb = map(b);
  struct stat sa, sb;
  return ma && mb && ::lstat(without_trailing_slash(*ma).c_str(), &sa) == 0 &&
         ::lstat(without_trailing_slash(*mb).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace parelia::platform
