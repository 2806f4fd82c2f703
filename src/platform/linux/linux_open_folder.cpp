// Folders held open for a walk: a descriptor of the folder itself, and
// every entry reached relative to it with the *at() calls, never through a
// link and never by a path built from a name read from the disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/text_case.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/native_copy.h"

namespace parelia::platform {
namespace {

EntryKind kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::link;
  if (S_ISDIR(mode)) return EntryKind::folder;
  if (S_ISREG(mode)) return EntryKind::file;
  return EntryKind::other;
}

// A single name of a folder: anything else ("a/b", ".", "..", empty) would
// let an *at() call reach beyond the folder.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

class FdReader final : public ReadStream {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  ~FdReader() override { ::close(fd_); }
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

class LinuxOpenFolder final : public OpenFolder {
 public:
  LinuxOpenFolder(LinuxFileSystem& files, int fd, std::string shown) : files_(files), fd_(fd), shown_(std::move(shown)) {
    if (shown_.empty() || (shown_.back() != '/' && shown_.back() != '\\')) shown_ += '/';
  }
  ~LinuxOpenFolder() override { ::close(fd_); }

  const std::string& shown_path() const override { return shown_; }

  std::optional<std::vector<FolderEntry>> entries() override {
    // A second descriptor for the listing, so that ours keeps no read
    // position and stays usable for the *at() calls while it is read.
    int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return std::nullopt;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
      ::close(listing);
      return std::nullopt;
    }
    std::vector<FolderEntry> out;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") {
        errno = 0;
        continue;
      }
      struct stat st;
      // An entry that vanished since the folder was read is not there.
      if (::fstatat(fd_, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        FolderEntry entry{name, kind_of(st.st_mode), name[0] == '.'};
        entry.device = st.st_dev;
        entry.inode = st.st_ino;
        struct stat target;
        if (entry.kind == EntryKind::link && ::fstatat(fd_, e->d_name, &target, 0) == 0)
          entry.link_to_folder = S_ISDIR(target.st_mode);
        out.push_back(std::move(entry));
      }
      errno = 0;
    }
    const bool read_error = errno != 0;
    ::closedir(dir);
    if (read_error) return std::nullopt;
    // In name order, as the system's own file systems list them, so that a
    // run does the same thing in the same order every time.
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    names_.clear();
    for (const auto& entry : out) learn(entry.name);
    names_read_ = true;
    return out;
  }

  std::optional<std::string> find_name(const std::string& name) override {
    if (!plain_name(name)) return std::nullopt;
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
    if (!names_read_ && !read_names()) return std::nullopt;
    auto found = spelling_in_other_case(name);
    // A spelling learned before that has gone since: the folder has changed,
    // so its names are read again.
    if (found && ::fstatat(fd_, found->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (!read_names()) return std::nullopt;
      found = spelling_in_other_case(name);
    }
    return found;
  }

  std::unique_ptr<OpenFolder> open_folder(const FolderEntry& entry) override {
    if (!plain_name(entry.name)) return nullptr;
    int fd = ::openat(fd_, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // Another folder renamed into the listed name meanwhile is not the one
    // the walk was asked to enter.
    if (::fstat(fd, &st) != 0 ||
        (entry.inode != 0 && (st.st_dev != entry.device || st.st_ino != entry.inode))) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<LinuxOpenFolder>(files_, fd, shown_ + entry.name + '/');
  }

  std::unique_ptr<OpenFolder> make_folder(const std::string& name) override {
    if (!plain_name(name)) return nullptr;
    if (::mkdirat(fd_, name.c_str(), 0755) == 0) learn(name);
    else if (errno != EEXIST) return nullptr;
    int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<LinuxOpenFolder>(files_, fd, shown_ + name + '/');
  }

  std::unique_ptr<ReadStream> open_read(const std::string& name) override { return open_file(name, O_NOFOLLOW); }
  std::unique_ptr<ReadStream> open_read_following(const std::string& name) override { return open_file(name, 0); }

  bool copy_file_in(OpenFolder& from, const std::string& from_name, const std::string& to_name) override {
    auto* source = dynamic_cast<LinuxOpenFolder*>(&from);
    if (!source || !plain_name(from_name) || !plain_name(to_name)) return false;
    // A name this object has not seen is taken only while it is still free:
    // whatever another program put there meanwhile is kept and the copy
    // fails.
    const bool absent = names_read_ && !known_in_any_case(to_name);
    // Not flushed one by one: flush() waits for the disk once for them all.
    if (!copy_over_at(source->fd_, from_name, fd_, to_name, absent, false)) return false;
    unflushed_ = true;
    learn(to_name);
    return true;
  }

  bool flush() override {
    if (!unflushed_) return true;
    unflushed_ = false;
    return flush_file_system_at(fd_);
  }

  bool clear_attributes(const std::string& name) override {
    return plain_name(name) && clear_attributes_at(fd_, name);
  }

  bool remove_file(const std::string& name) override {
    struct stat st;
    if (!plain_name(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
      return false;
    if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return false;  // read-only
    if (::unlinkat(fd_, name.c_str(), 0) != 0) return false;
    forget(name);
    return true;
  }

  bool remove_folder(const std::string& name) override {
    // AT_REMOVEDIR refuses a link or a file by itself (ENOTDIR).
    if (!plain_name(name) || ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0) return false;
    forget(name);
    return true;
  }

  bool rename(const std::string& from, const std::string& to) override {
    if (!plain_name(from) || !plain_name(to) || !rename_no_replace_at(fd_, from, to)) return false;
    forget(from);
    learn(to);
    return true;
  }

 private:
  std::unique_ptr<ReadStream> open_file(const std::string& name, int follow) {
    if (!plain_name(name)) return nullptr;
    // Without waiting for a writer, should a pipe stand there.
    int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | follow);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<FdReader>(fd);
  }

  // The names of the folder, read once and then kept up to date with what
  // this object changes itself. This is the one place that decides when
  // they are read again.
  bool read_names() { return entries().has_value(); }

  void learn(const std::string& name) {
    auto& spellings = names_[fold_case(name)];
    auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
    if (at == spellings.end() || *at != name) spellings.insert(at, name);
  }
  void forget(const std::string& name) {
    auto found = names_.find(fold_case(name));
    if (found == names_.end()) return;
    auto& spellings = found->second;
    spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  }
  bool known_in_any_case(const std::string& name) const {
    auto found = names_.find(fold_case(name));
    return found != names_.end() && !found->second.empty();
  }

  // The first spelling in byte order that the folder held for `name`
  // without regard to case, other than `name` itself.
  std::optional<std::string> spelling_in_other_case(const std::string& name) {
    auto found = names_.find(fold_case(name));
    if (found == names_.end()) return std::nullopt;
    std::vector<std::string> others;
    for (const auto& spelling : found->second)
      if (spelling != name && equals_ignore_case(spelling, name)) others.push_back(spelling);
    if (others.empty()) return std::nullopt;
    if (others.size() > 1 && files_.on_ambiguous_name) files_.on_ambiguous_name(shown_ + name, shown_ + others.front());
    return others.front();
  }

  LinuxFileSystem& files_;
  int fd_;
  std::string shown_;
  bool names_read_ = false;
  bool unflushed_ = false;  // copies made since the last flush()
  std::unordered_map<std::string, std::vector<std::string>> names_;  // by folded spelling, each in byte order
};

}  // namespace

std::unique_ptr<OpenFolder> LinuxFileSystem::open_folder(const std::string& path, bool enter_link) {
  auto mapped = map(path.empty() ? "." : path);
  if (!mapped) return nullptr;
  std::string native = *mapped;
  // Without a trailing '/', so that O_NOFOLLOW sees the last component.
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (enter_link ? 0 : O_NOFOLLOW));
  if (fd < 0) return nullptr;
  return std::make_unique<LinuxOpenFolder>(*this, fd, path);
}

std::optional<std::vector<FolderEntry>> LinuxFileSystem::list_folder(const std::string& folder, bool enter_link) {
  auto open = open_folder(folder, enter_link);
  if (!open) return std::nullopt;
  return open->entries();
}

}  // namespace parelia::platform
