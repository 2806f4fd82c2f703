// What the file backend learned of the names in folders, so that looking
// for a name in another case does not read the whole folder every time.
//
// A folder is read once and known by its identity (device and inode) and
// its modification time. While both stay as they were, later look-ups use
// the names read then; a folder that anything changed is read again.
// Names the backend creates itself are added as it makes them (see
// `created`), so a folder filled by this program is read only once.
//
// The rules of a look-up: the exact spelling when the folder holds it,
// else the entry that matches without regard to case; when several do, the
// first in byte order, and `several` says so.
//
// The limit of a modification time: a name another program makes in the
// same clock tick as one of ours, between our look-up and our creation, is
// seen once the folder changes again. A folder read while its time is
// still that recent is read again on its next look-up.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace parelia::platform {

class FolderNameIndex {
 public:
  struct Found {
    std::string name;      // as the folder holds it
    bool several = false;  // more than one entry matched without regard to case
  };

  // The name `name` has in the folder at the native path `folder` ("" for
  // the current folder); nullopt when the folder holds no such name or
  // cannot be read.
  std::optional<Found> find(const std::string& folder, const std::string& name);
  // The same for a folder held open as `folder_fd` (never closed here).
  std::optional<Found> find_at(int folder_fd, const std::string& name);

  // Tells the index that this program has just made `name` in `folder`
  // (native path) or `folder_fd`. Taken in when the folder was looked up
  // right before; otherwise the folder is read again at its next look-up.
  void created(const std::string& folder, const std::string& name);
  void created_at(int folder_fd, const std::string& name);

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    bool operator<(const Identity& other) const {
      return device != other.device ? device < other.device : inode < other.inode;
    }
  };
  struct Folder {
    std::int64_t mtime_ns = 0;
    bool recent = false;  // read while its time was that of the present tick
    bool looked_up = false;  // validated by the last look-up, nothing made since
    // The names by their folded spelling, each list in byte order.
    std::unordered_map<std::string, std::vector<std::string>> by_folded;
  };

  // The folder's entry, read again when it changed; null when it cannot be read.
  Folder* current(const struct stat& st, int folder_fd, const std::string& folder);
  static std::optional<Found> search(const Folder& entry, const std::string& name);
  void take_in(const struct stat& st, const std::string& name);

  std::mutex lock_;
  std::map<Identity, Folder> folders_;
};

}  // namespace parelia::platform
