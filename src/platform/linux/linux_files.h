// The file system on Linux: system paths ('\', drive letters, names without
// regard to case) mapped onto the disk, and POSIX file operations.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"

namespace parelia::platform {

class LinuxFileSystem : public FileSystem {
 public:
  // Maps a system path onto the disk: every '\' becomes '/'; a leading drive
  // "X:" is replaced by the value of PARELIA_DRIVE_X and a network share
  // "\\SERVER\" by the value of PARELIA_UNC_SERVER (letters upper-cased,
  // other characters as '_'); each component that does not exist with its
  // exact case is replaced by the entry of its folder that matches it
  // without regard to case (the first in byte order when several do). "."
  // and ".." below a drive or share are resolved by name and stop at its
  // root. Returns nullopt for a drive or server that is not mapped.
  std::optional<std::string> map(const std::string& path) const;

  // Told when a name matched several entries without regard to case: the
  // name as asked for and the entry taken.
  std::function<void(const std::string& asked, const std::string& taken)> on_ambiguous_name;

  bool file_exists(const std::string& path) override;
  bool dir_exists(const std::string& path) override;
  std::optional<FileStamp> stamp(const std::string& path) override;
  bool is_link(const std::string& path) override;
  bool is_read_only(const std::string& path) override;
  std::optional<std::string> read_file(const std::string& path) override;
  bool write_file(const std::string& path, std::string_view bytes) override;
  bool write_private_file(const std::string& path, std::string_view bytes) override;
  bool append_file(const std::string& path, std::string_view bytes) override;
  // flock on the file, or on its folder while the file does not exist.
  std::unique_ptr<FileLock> lock_for_update(const std::string& path) override;
  std::unique_ptr<ReadStream> open_read(const std::string& path) override;
  std::unique_ptr<WriteStream> open_write(const std::string& path) override;
  std::unique_ptr<WriteStream> open_append(const std::string& path) override;
  std::optional<DiskSpace> disk_space(const std::string& folder) override;
  bool set_mtime(const std::string& path, std::int64_t unix_seconds) override;
  std::vector<DirEntry> list(const std::string& folder, const std::string& pattern) override;
  // Folder and file steps of the script (linux_files_ops.cpp).
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder, bool enter_link) override;
  bool clear_attributes(const std::string& path) override;
  bool remove_link(const std::string& path) override;
  bool replace_with_copy(const std::string& from, const std::string& to) override;
  // Maps the folder and reads its names once (linux_copy_target.cpp).
  std::unique_ptr<CopyTarget> copy_target(const std::string& folder) override;
  bool move_file(const std::string& from, const std::string& to) override;
  bool same_file(const std::string& a, const std::string& b) override;
  bool remove_file(const std::string& path) override;
  bool create_dir(const std::string& path) override;
  bool create_dirs(const std::string& path) override;
  bool remove_dir(const std::string& path) override;
  bool copy_file(const std::string& from, const std::string& to) override;
  bool rename(const std::string& from, const std::string& to) override;
  // The workspace inside $TMPDIR (else /tmp): the folder "parelia-<uid>",
  // made with mode 0700; when that name is held by anything but a private
  // folder of this user (another owner, a link, a file, open permissions), a
  // fresh "parelia-<uid>-XXXXXX" made for this object instead.
  std::string temp_dir() override;
  // $PARELIA_SYSTEM_DIR, else $XDG_DATA_HOME/parelia/system (or
  // ~/.local/share/parelia/system); created when missing. Never a folder of
  // the operating system itself: files the system puts there are its own.
  std::string system_dir() override;
  std::string native_path(const std::string& path) override;

 private:
  std::string workspace_base_;  // the temporary folder the workspace was made in
  std::string workspace_;       // without a trailing separator
};

}  // namespace parelia::platform
