// A file system that records every change a run makes (see
// change_journal.h) and either passes it on to the real file system (a run
// with a report) or keeps it in an overlay in memory (a plan): then the disk
// is read but never changed, and later steps see what earlier ones would
// have done (a folder made, a file copied, deleted or renamed).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "recording/change_journal.h"

namespace parelia {

class RecordingFileSystem final : public platform::FileSystem {
 public:
  // `apply`: pass each change on to `real`; otherwise keep it in the overlay.
  RecordingFileSystem(platform::FileSystem& real, ChangeJournal& journal, bool apply)
      : real_(real), journal_(journal), apply_(apply) {}

  bool file_exists(const std::string& path) override;
  bool dir_exists(const std::string& path) override;
  std::optional<platform::FileStamp> stamp(const std::string& path) override;
  bool is_link(const std::string& path) override;
  bool is_read_only(const std::string& path) override;
  std::optional<std::string> read_file(const std::string& path) override;
  bool write_file(const std::string& path, std::string_view bytes) override;
  std::unique_ptr<platform::FileLock> lock_for_update(const std::string& path) override;
  bool write_private_file(const std::string& path, std::string_view bytes) override;
  bool append_file(const std::string& path, std::string_view bytes) override;
  std::unique_ptr<platform::ReadStream> open_read(const std::string& path) override;
  std::unique_ptr<platform::WriteStream> open_write(const std::string& path) override;
  bool set_mtime(const std::string& path, std::int64_t unix_seconds) override;
  std::optional<std::vector<platform::FolderEntry>> list_folder(const std::string& folder, bool enter_link) override;
  bool clear_attributes(const std::string& path) override;
  bool remove_link(const std::string& path) override;
  bool replace_with_copy(const std::string& from, const std::string& to) override;
  std::unique_ptr<platform::OpenFolder> open_folder(const std::string& path, bool enter_link) override;
  bool move_file(const std::string& from, const std::string& to) override;
  bool same_file(const std::string& a, const std::string& b) override;
  std::vector<platform::DirEntry> list(const std::string& folder, const std::string& pattern) override;
  bool remove_file(const std::string& path) override;
  bool create_dir(const std::string& path) override;
  bool create_dirs(const std::string& path) override;
  bool remove_dir(const std::string& path) override;
  bool copy_file(const std::string& from, const std::string& to) override;
  bool rename(const std::string& from, const std::string& to) override;
  std::string temp_dir() override { return real_.temp_dir(); }
  std::string system_dir() override { return real_.system_dir(); }
  std::string native_path(const std::string& path) override { return real_.native_path(path); }

  // Records a change the way this file system does (for the open folders
  // of a run with a report).
  void record(Change change) { journal_.add(std::move(change)); }
  // The path of a change: where it is on the disk.
  std::string shown(const std::string& path);

 private:
  enum class Kind { file, folder, gone };
  struct Node {
    Kind kind = Kind::gone;
    std::optional<std::string> content;  // a file written here
    std::string copied_from;             // a file copied here: its source
    std::string name;                    // the last component as created
  };
  // The overlay's entry of `path`; null when the overlay knows nothing.
  const Node* node(const std::string& path);
  std::string key(const std::string& path);
  void put(const std::string& path, Node node);
  bool parent_exists(const std::string& path);
  // Records a file that is written whole ("write", or "shortcut" for .lnk),
  // and for an INI file the keys whose values change.
  void record_write(const std::string& path, std::string_view bytes, bool existed,
                    const std::optional<std::string>& before);
  bool copy_into(const std::string& from, const std::string& to);

  platform::FileSystem& real_;
  ChangeJournal& journal_;
  bool apply_;
  std::map<std::string, Node> overlay_;
};

}  // namespace parelia
