#include "platform/linux/folder_name_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "lib/text_case.h"

namespace parelia::platform {
namespace {

// Folders kept at most; past that the index starts afresh, so that a walk
// over a huge tree cannot make it grow without end.
constexpr std::size_t kMaxFolders = 4096;
// A folder whose time is this close to the present may still change within
// the same tick of the file system's clock without its time moving.
constexpr std::int64_t kRecentNs = 50'000'000;

std::int64_t mtime_of(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

std::int64_t now_ns() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void add_name(std::unordered_map<std::string, std::vector<std::string>>& by_folded, const std::string& name) {
  auto& spellings = by_folded[fold_case(name)];
  auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
  if (at == spellings.end() || *at != name) spellings.insert(at, name);
}

}  // namespace

std::optional<FolderNameIndex::Found> FolderNameIndex::find(const std::string& folder, const std::string& name) {
  struct stat st;
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  const Folder* entry = current(st, -1, folder);
  return entry ? search(*entry, name) : std::nullopt;
}

std::optional<FolderNameIndex::Found> FolderNameIndex::find_at(int folder_fd, const std::string& name) {
  struct stat st;
  if (::fstat(folder_fd, &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  const Folder* entry = current(st, folder_fd, {});
  return entry ? search(*entry, name) : std::nullopt;
}

void FolderNameIndex::created(const std::string& folder, const std::string& name) {
  struct stat st;
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  take_in(st, name);
}

void FolderNameIndex::created_at(int folder_fd, const std::string& name) {
  struct stat st;
  if (::fstat(folder_fd, &st) != 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  take_in(st, name);
}

FolderNameIndex::Folder* FolderNameIndex::current(const struct stat& st, int folder_fd, const std::string& folder) {
  auto known = folders_.find({st.st_dev, st.st_ino});
  if (known != folders_.end() && known->second.mtime_ns == mtime_of(st) && !known->second.recent) {
    known->second.looked_up = true;
    return &known->second;
  }
  const int fd = folder_fd >= 0 ? ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The time is taken before the names are read: a change made while they
  // are read leaves a newer time behind and is read at the next look-up.
  struct stat opened;
  DIR* dir = ::fstat(fd, &opened) == 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return nullptr;
  }
  if (folders_.size() >= kMaxFolders) folders_.clear();
  Folder& entry = folders_[{opened.st_dev, opened.st_ino}];
  entry = Folder{};
  entry.mtime_ns = mtime_of(opened);
  entry.recent = now_ns() - entry.mtime_ns < kRecentNs;
  entry.looked_up = true;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") add_name(entry.by_folded, name);
  }
  ::closedir(dir);
  return &entry;
}

std::optional<FolderNameIndex::Found> FolderNameIndex::search(const Folder& entry, const std::string& name) {
  auto found = entry.by_folded.find(fold_case(name));
  if (found == entry.by_folded.end()) return std::nullopt;
  std::vector<const std::string*> others;
  for (const auto& spelling : found->second) {
    if (spelling == name) return Found{name, false};
    if (equals_ignore_case(spelling, name)) others.push_back(&spelling);
  }
  if (others.empty()) return std::nullopt;
  return Found{*others.front(), others.size() > 1};
}

void FolderNameIndex::take_in(const struct stat& st, const std::string& name) {
  auto known = folders_.find({st.st_dev, st.st_ino});
  if (known == folders_.end()) return;
  Folder& entry = known->second;
  // Only a new name in a folder checked by the look-up just before (every
  // new name is looked up first) is known well enough to take the new time
  // as ours alone; any other folder is read again at its next look-up.
  const bool fresh = entry.looked_up;
  entry.looked_up = false;
  if (!fresh) return;
  auto& spellings = entry.by_folded[fold_case(name)];
  if (std::binary_search(spellings.begin(), spellings.end(), name)) return;
  add_name(entry.by_folded, name);
  entry.mtime_ns = mtime_of(st);
  entry.recent = false;
}

}  // namespace parelia::platform
