// Watching a folder while a copy is made into it, to interrupt the copy or
// to get in its way while it runs.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace parelia::testing {

// Polls `folder` (with its trailing '/') until an entry whose name begins
// with "." (a copy on its way) or `name` itself appears, for at most
// `limit`. Returns the name seen first; empty on time-out.
inline std::string wait_for_copy_in_progress(const std::string& folder, const std::string& name,
                                             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (DIR* dir = ::opendir(folder.c_str())) {
      std::string seen;
      while (dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry == name || (entry[0] == '.' && entry != "." && entry != "..")) {
          seen = entry;
          break;
        }
      }
      ::closedir(dir);
      if (!seen.empty()) return seen;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return {};
}

// A file of `size` bytes that takes no room on the disk, but whose copy
// writes every byte.
inline void make_sparse_file(const std::string& path, off_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ::ftruncate(fd, size);
  ::pwrite(fd, "end", 3, size - 3);
  ::close(fd);
}

}  // namespace parelia::testing
