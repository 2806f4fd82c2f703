// The file system on Windows: the wide Win32 functions on the paths as the
// system writes them (drive letters, UNC shares, names compared as Windows
// compares them), every path given the "\\?\" prefix so that long ones work.
#pragma once

#include <string>

#include "platform/files.h"

namespace parelia::platform {

class WindowsFileSystem : public FileSystem {
 public:
  bool file_exists(const std::string& path) override;
  bool dir_exists(const std::string& path) override;
  std::optional<FileStamp> stamp(const std::string& path) override;
  // A reparse point (symbolic link, junction) counts as a link.
  bool is_link(const std::string& path) override;
  bool is_read_only(const std::string& path) override;
  std::optional<std::string> read_file(const std::string& path) override;
  // Written beside the file, flushed, then put in its place with
  // ReplaceFileW (which keeps the old file's access list, attributes and
  // other names) or, for a new file, MoveFileExW.
  bool write_file(const std::string& path, std::string_view bytes) override;
  // Written beside the file with an access list for the user alone, then
  // renamed into place; a reparse point there is replaced, not written through.
  bool write_private_file(const std::string& path, std::string_view bytes) override;
  bool append_file(const std::string& path, std::string_view bytes) override;
  // A named mutex per file, so that other programs of ours wait too.
  std::unique_ptr<FileLock> lock_for_update(const std::string& path) override;
  std::unique_ptr<ReadStream> open_read(const std::string& path) override;
  std::unique_ptr<WriteStream> open_write(const std::string& path) override;
  std::unique_ptr<WriteStream> open_append(const std::string& path) override;
  std::optional<DiskSpace> disk_space(const std::string& folder) override;
  bool set_mtime(const std::string& path, std::int64_t unix_seconds) override;
  // FindFirstFileW with the pattern, so the system's own matching applies.
  std::vector<DirEntry> list(const std::string& folder, const std::string& pattern) override;
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder, bool enter_link) override;
  // FILE_ATTRIBUTE_NORMAL, as the system clears attributes.
  bool clear_attributes(const std::string& path) override;
  bool remove_link(const std::string& path) override;
  bool replace_with_copy(const std::string& from, const std::string& to) override;
  // Folder handles (windows_open_folder.cpp).
  std::unique_ptr<OpenFolder> open_folder(const std::string& path, bool enter_link) override;
  bool move_file(const std::string& from, const std::string& to) override;
  // Same volume and file ID.
  bool same_file(const std::string& a, const std::string& b) override;
  bool remove_file(const std::string& path) override;
  bool create_dir(const std::string& path) override;
  bool create_dirs(const std::string& path) override;
  bool remove_dir(const std::string& path) override;
  bool copy_file(const std::string& from, const std::string& to) override;
  bool rename(const std::string& from, const std::string& to) override;
  // "%TEMP%\parelia-<user>", made with an access list for the user alone;
  // when that name is held by anything else, a fresh folder beside it.
  std::string temp_dir() override;
  // $PARELIA_SYSTEM_DIR, else the Windows system folder.
  std::string system_dir() override;
  std::string native_path(const std::string& path) override;

 private:
  std::string workspace_;  // with a trailing separator, once made
};

}  // namespace parelia::platform
