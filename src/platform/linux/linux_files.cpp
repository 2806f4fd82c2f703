#include "platform/linux/linux_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/text_case.h"
#include "platform/linux/native_copy.h"

namespace parelia::platform {
namespace {

bool path_exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entries of `folder` equal to `name` without regard to case, in byte
// order.
std::vector<std::string> find_ignoring_case(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  while (dirent* e = ::readdir(dir))
    if (equals_ignore_case(e->d_name, name)) found.emplace_back(e->d_name);
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// The part of a path below the root of a drive or share, with "." and ".."
// resolved by name: as on the system, ".." stops at the root and never
// leaves the mapped folder. A trailing separator is kept.
std::string below_root(const std::string& rest) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    const std::string part = rest.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = "/";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    out += parts[k];
    if (k + 1 < parts.size()) out += '/';
  }
  if (!parts.empty() && !rest.empty() && rest.back() == '/') out += '/';
  return out;
}

class FdReadStream : public ReadStream {
 public:
  explicit FdReadStream(int fd) : fd_(fd) {}
  ~FdReadStream() override { ::close(fd_); }
  std::int64_t read(void* buffer, std::size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return n;
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_;
};

bool write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

class FdWriteStream : public WriteStream {
 public:
  explicit FdWriteStream(int fd) : fd_(fd) {}
  ~FdWriteStream() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(const void* data, std::size_t size) override {
    if (fd_ < 0) return false;
    if (!write_all(fd_, data, size)) ok_ = false;
    return ok_;
  }
  bool allow_owner_execute() override {
    struct stat st;
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && ::fchmod(fd_, (st.st_mode & 07777) | S_IXUSR) == 0;
  }
  bool close() override {
    if (fd_ < 0) return ok_;
    if (::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
  }

 private:
  int fd_;
  bool ok_ = true;
};

// Creates or truncates `native` for writing without following a symbolic
// link in its last component.
int open_for_writing(const std::string& native) {
  return ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Gives the new file `fd` what the file it replaces has: owner and group,
// mode, access lists and other extended attributes (access lists are stored
// as the attribute system.posix_acl_access). False when any of it cannot be
// kept.
bool take_over_attributes(const std::string& original, int fd, const struct stat& st) {
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    struct stat mine;
    if (::fstat(fd, &mine) != 0 || mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) return false;
  }
  if (::fchmod(fd, st.st_mode & 07777) != 0) return false;
  int source = ::open(original.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (source < 0) return false;
  bool ok = true;
  std::vector<char> names(4096);
  ssize_t length;
  while ((length = ::flistxattr(source, names.data(), names.size())) < 0 && errno == ERANGE)
    names.resize(names.size() * 4);
  if (length < 0) ok = errno == ENOTSUP;  // a file system without attributes has none to keep
  std::vector<char> value;
  for (ssize_t i = 0; ok && i < length; i += static_cast<ssize_t>(std::strlen(names.data() + i)) + 1) {
    const char* name = names.data() + i;
    ssize_t size = ::fgetxattr(source, name, nullptr, 0);
    value.resize(size > 0 ? static_cast<std::size_t>(size) : 1);
    size = size < 0 ? size : ::fgetxattr(source, name, value.data(), value.size());
    ok = size >= 0 && ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(size), 0) == 0;
  }
  ::close(source);
  // A set-id bit is dropped by fchown; set the mode again now it is final.
  return ok && ::fchmod(fd, st.st_mode & 07777) == 0;
}

// Writes `bytes` over the file in place, keeping everything the file has.
// When the write fails half-way (a full disk), the old content is put back:
// it is written over blocks the file already holds, so it fits.
bool write_in_place(const std::string& target, std::string_view bytes) {
  int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // Writable but not readable: nothing can be kept to put back.
    fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
  }
  if (fd < 0) return false;
  std::string old;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    old.append(buffer, static_cast<std::size_t>(n));
  }
  auto put = [fd](std::string_view content) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, content.data(), content.size()) &&
           ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
  };
  bool ok = put(bytes);
  if (!ok) put(old);
  return (::close(fd) == 0) && ok;
}

// The update lock of one file (or folder), released with its descriptor.
class HeldLock : public FileLock {
 public:
  explicit HeldLock(int fd) : fd_(fd) {}
  ~HeldLock() override { ::close(fd_); }

 private:
  int fd_;
};

// True for a real folder (not a link) of this user that nobody else may
// enter.
bool is_own_private_folder(const std::string& folder) {
  struct stat st;
  return !folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::string> LinuxFileSystem::map(const std::string& path) const {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  // A drive "X:" or a network share "//SERVER/..." exists only where the
  // environment says which folder stands for it.
  std::string variable;
  std::size_t rest = 0;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    variable = "PARELIA_DRIVE_";
    variable += static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    rest = 2;
  } else if (p.size() > 2 && p[0] == '/' && p[1] == '/') {
    rest = p.find('/', 2);
    if (rest == std::string::npos) rest = p.size();
    variable = "PARELIA_UNC_";
    for (char c : p.substr(2, rest - 2))
      variable += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
  }
  if (!variable.empty()) {
    const char* mapped = std::getenv(variable.c_str());
    if (!mapped || !*mapped) return std::nullopt;
    std::string root = mapped;
    while (!root.empty() && root.back() == '/') root.pop_back();
    p = root + below_root(p.substr(rest));
  }
  // A path that is there as written needs no search (the common case, and
  // the one a copy of thousands of files takes for every name).
  if (path_exists(p)) return p;
  // Resolve each component; once one is missing, the rest stays as given.
  std::string out;
  std::size_t i = 0;
  if (!p.empty() && p[0] == '/') {
    out = "/";
    i = 1;
  }
  // A new name in a folder that is there as written (a file about to be
  // made): only that name is left to look for.
  const std::size_t last = p.size() < 2 ? std::string::npos : p.find_last_of('/', p.size() - 2);
  if (last != std::string::npos && last > 0 && path_exists(p.substr(0, last))) {
    out = p.substr(0, last + 1);
    i = last + 1;
  }
  bool resolving = true;
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (!part.empty()) {
      std::string candidate = out + part;
      if (resolving && part != "." && part != ".." && !path_exists(candidate)) {
        const std::vector<std::string> others = find_ignoring_case(out, part);
        if (others.empty()) {
          resolving = false;
        } else {
          // Several spellings ("Config.ini" and "CONFIG.INI"): the first in
          // byte order, every time, so that reads and writes agree.
          candidate = out + others.front();
          if (others.size() > 1 && on_ambiguous_name) on_ambiguous_name(out + part, candidate);
        }
      }
      out = candidate;
      if (j < p.size()) out += '/';
    } else if (j < p.size() && !out.empty() && out.back() != '/') {
      out += '/';
    }
    i = j + 1;
  }
  return out;
}

bool LinuxFileSystem::file_exists(const std::string& path) {
  auto m = map(path);
  struct stat st;
  return m && ::stat(m->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LinuxFileSystem::dir_exists(const std::string& path) {
  auto m = map(path);
  struct stat st;
  return m && ::stat(m->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileStamp> LinuxFileSystem::stamp(const std::string& path) {
  auto m = map(path);
  struct stat st;
  if (!m || ::stat(m->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool LinuxFileSystem::is_link(const std::string& path) {
  auto m = map(path);
  struct stat st;
  return m && ::lstat(m->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool LinuxFileSystem::is_read_only(const std::string& path) {
  // The read-only attribute is the absence of every write permission bit;
  // checked on the mode rather than with access(), which says yes to root.
  auto m = map(path);
  struct stat st;
  return m && ::stat(m->c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

std::optional<std::string> LinuxFileSystem::read_file(const std::string& path) {
  auto stream = open_read(path);
  if (!stream) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (;;) {
    std::int64_t n = stream->read(buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

bool LinuxFileSystem::write_file(const std::string& path, std::string_view bytes) {
  auto m = map(path);
  if (!m) return false;
  std::string target = *m;
  struct stat st;
  // A link of the user's own (or the administrator's) is written through:
  // a configuration file kept elsewhere. Anybody else's is replaced, never
  // followed.
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && (st.st_uid == ::getuid() || st.st_uid == 0)) {
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved)) target = resolved;
  }
  const bool exists = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (exists && (st.st_mode & 0222) == 0) return false;  // read-only stays as it is
  // Another name or another owner shares this file: change it in place,
  // so that both keep seeing it and it keeps its owner.
  if (exists && (st.st_nlink > 1 || st.st_uid != ::geteuid())) return write_in_place(target, bytes);
  // Otherwise write a sibling and rename it over the target, so that a crash
  // never leaves a half-written file. A new file gets the umask's mode; an
  // existing one hands its owner, group, mode, access lists and extended
  // attributes on. Where the sibling cannot be made or cannot take them
  // (a folder the user may not write to), the file is changed in place.
  const std::string temp = target + ".~wr" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return exists ? write_in_place(target, bytes) : false;
  if (exists && !take_over_attributes(target, fd, st)) {
    ::close(fd);
    ::unlink(temp.c_str());
    return write_in_place(target, bytes);
  }
  bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::unique_ptr<FileLock> LinuxFileSystem::lock_for_update(const std::string& path) {
  auto m = map(path);
  if (!m) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // The file itself while it exists; its folder while it does not, so that
    // two writers creating it meet as well. A writer that replaced the file
    // meanwhile makes the lock worthless: then it is taken again.
    bool on_file = true;
    // Without waiting for a writer, should a pipe stand there.
    int fd = ::open(m->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      on_file = false;
      std::string folder = m->substr(0, m->find_last_of('/') + 1);
      fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // A file that cannot even be opened for reading will not be read either.
    if (fd < 0) return std::make_unique<FileLock>();
    auto held = std::make_unique<HeldLock>(fd);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return std::make_unique<FileLock>();
      if (std::chrono::steady_clock::now() > deadline) return nullptr;
      ::usleep(5000);
    }
    struct stat now, locked;
    if (on_file) {
      if (::stat(m->c_str(), &now) == 0 && ::fstat(fd, &locked) == 0 && now.st_dev == locked.st_dev &&
          now.st_ino == locked.st_ino)
        return held;
    } else if (::lstat(m->c_str(), &now) != 0 && errno == ENOENT) {
      return held;
    }
    if (std::chrono::steady_clock::now() > deadline) return nullptr;
  }
}

bool LinuxFileSystem::write_private_file(const std::string& path, std::string_view bytes) {
  auto m = map(path);
  if (!m) return false;
  int fd = ::open(m->c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Only a plain file of our own with no other name is reused; it is made
  // private before anything is written into it.
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && st.st_nlink == 1 &&
            ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, 0) == 0 && write_all(fd, bytes.data(), bytes.size());
  return (::close(fd) == 0) && ok;
}

bool LinuxFileSystem::append_file(const std::string& path, std::string_view bytes) {
  auto m = map(path);
  if (!m) return false;
  int fd = ::open(m->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes.data(), bytes.size());
  return (::close(fd) == 0) && ok;
}

std::unique_ptr<ReadStream> LinuxFileSystem::open_read(const std::string& path) {
  auto m = map(path);
  if (!m) return nullptr;
  int fd = ::open(m->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FdReadStream>(fd);
}

std::unique_ptr<WriteStream> LinuxFileSystem::open_write(const std::string& path) {
  auto m = map(path);
  if (!m) return nullptr;
  int fd = open_for_writing(*m);
  if (fd < 0) return nullptr;
  return std::make_unique<FdWriteStream>(fd);
}

std::unique_ptr<WriteStream> LinuxFileSystem::open_append(const std::string& path) {
  auto m = map(path);
  if (!m) return nullptr;
  int fd = ::open(m->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FdWriteStream>(fd);
}

std::optional<DiskSpace> LinuxFileSystem::disk_space(const std::string& folder) {
  auto m = map(folder);
  struct statvfs fs;
  if (!m || ::statvfs(m->c_str(), &fs) != 0) return std::nullopt;
  return DiskSpace{static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize,
                   static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize};
}

bool LinuxFileSystem::set_mtime(const std::string& path, std::int64_t unix_seconds) {
  auto m = map(path);
  if (!m) return false;
  struct timespec times[2];
  times[0].tv_sec = unix_seconds;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, m->c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<DirEntry> LinuxFileSystem::list(const std::string& folder, const std::string& pattern) {
  std::vector<DirEntry> out;
  auto m = map(folder.empty() ? "." : folder);
  if (!m) return out;
  DIR* dir = ::opendir(m->c_str());
  if (!dir) return out;
  std::string base = *m;
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!wildcard_match(pattern, name)) continue;
    struct stat st;
    bool is_dir = ::stat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back({name, is_dir, name[0] == '.'});
  }
  ::closedir(dir);
  return out;
}

bool LinuxFileSystem::remove_file(const std::string& path) {
  auto m = map(path);
  struct stat st;
  if (!m || ::lstat(m->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return false;  // read-only
  return ::unlink(m->c_str()) == 0;
}

bool LinuxFileSystem::create_dir(const std::string& path) {
  auto m = map(path);
  return m && ::mkdir(m->c_str(), 0755) == 0;
}

bool LinuxFileSystem::create_dirs(const std::string& path) {
  auto m = map(path);
  if (!m) return false;
  std::string p = *m;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  struct stat st;
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  for (std::size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string prefix = p.substr(0, i);
      if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LinuxFileSystem::remove_dir(const std::string& path) {
  auto m = map(path);
  return m && ::rmdir(m->c_str()) == 0;
}

bool LinuxFileSystem::copy_file(const std::string& from, const std::string& to) {
  auto source = map(from);
  auto target = map(to);
  if (!source || !target) return false;
  std::string native = *target;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // Taken names are refused before any data is copied; one that appears
  // while the copy is made is not replaced either.
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0) return false;
  return copy_over_native(*source, native, true, true);
}

bool LinuxFileSystem::rename(const std::string& from, const std::string& to) {
  auto a = map(from);
  auto b = map(to);
  return a && b && ::renameat2(AT_FDCWD, a->c_str(), AT_FDCWD, b->c_str(), RENAME_NOREPLACE) == 0;
}

std::string LinuxFileSystem::temp_dir() {
  const char* t = std::getenv("TMPDIR");
  std::string base = (t && *t) ? t : "/tmp";
  if (base.back() != '/') base += '/';
  // The temporary folder is shared with every user: the workspace is a
  // folder of our own inside it, so that page-file numbers, the clean-up
  // pass and package folders only ever see this user's files.
  if (workspace_base_ == base && is_own_private_folder(workspace_)) return workspace_ + "/";
  std::string own = base + "parelia-" + std::to_string(::geteuid());
  ::mkdir(own.c_str(), 0700);
  if (!is_own_private_folder(own)) {
    // Another user's folder, a link or a file holds the name: rather than
    // refuse to start, take a fresh folder that nobody else can have made.
    // When even that fails, the name of the refused entry is not handed out.
    std::string fresh = own + "-XXXXXX";
    if (!::mkdtemp(fresh.data())) fresh = own + "-XXXXXX";
    own = fresh;
  }
  workspace_base_ = base;
  workspace_ = own;
  return own + "/";
}

std::string LinuxFileSystem::system_dir() {
  std::string dir;
  if (const char* own = std::getenv("PARELIA_SYSTEM_DIR"); own && *own) {
    dir = own;
  } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    dir = std::string(data) + "/parelia/system";
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home && *home ? home : "/tmp") + "/.local/share/parelia/system";
  }
  create_dirs(dir);
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string LinuxFileSystem::native_path(const std::string& path) {
  auto m = map(path);
  return m ? *m : path;
}

}  // namespace parelia::platform
