// File system service.
//
// Paths are given as the system writes them: '\' or '/' separate folders and a
// leading drive letter ("C:\Parelia") is allowed. The backend maps such a path
// onto the disk (separators, drive letters, names matched without regard to
// case); the logic never needs to know how.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/paths.h"
#include "platform/open_folder.h"

namespace parelia::platform {

struct DirEntry {
  std::string name;  // the name as stored on disk, without folder
  bool is_dir = false;
  bool is_hidden = false;  // begins with "." (the hidden attribute of the system)
};

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// Room on the file system that holds a folder, in bytes.
struct DiskSpace {
  std::uint64_t available = 0;  // what this user may still write
  std::uint64_t capacity = 0;   // the whole file system
};

// Sequential reader of one open file.
class ReadStream {
 public:
  virtual ~ReadStream() = default;
  // Reads up to `size` bytes. Returns the count read; 0 at the end of the file;
  // -1 on a read error.
  virtual std::int64_t read(void* buffer, std::size_t size) = 0;
  // Moves to `offset` bytes from the start of the file, so that the next
  // read begins there. False when the stream cannot move (the caller then
  // reads forward or opens the file again).
  virtual bool seek(std::uint64_t offset) {
    (void)offset;
    return false;
  }
};

// Sequential writer of one new file.
class WriteStream {
 public:
  virtual ~WriteStream() = default;
  // Returns false when not all bytes could be written.
  virtual bool write(const void* data, std::size_t size) = 0;
  // Flushes and closes; returns false when the data did not reach the disk.
  virtual bool close() = 0;
  // Lets the file's owner run it as a program (the owner's execute bit);
  // before close(). Returns false when that could not be given.
  virtual bool allow_owner_execute() { return true; }
};

// Held while a file is read, changed and written back by one writer;
// released when destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True for an existing regular file (not a folder).
  virtual bool file_exists(const std::string& path) = 0;
  // True for an existing folder.
  virtual bool dir_exists(const std::string& path) = 0;
  // Size and modification time of an existing file; nullopt when missing.
  virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
  // True when the last component of `path` is a symbolic link.
  virtual bool is_link(const std::string& path) { (void)path; return false; }
  // True when the file exists and may not be written.
  virtual bool is_read_only(const std::string& path) = 0;

  // The whole content of a file; nullopt when it cannot be read.
  virtual std::optional<std::string> read_file(const std::string& path) = 0;
  // Replaces (or creates) the file with `bytes`, flushed to the disk before
  // returning. A read-only file is not written. A new file gets the user's
  // default permissions; an existing one keeps its owner, group, permissions,
  // access lists, extended attributes and other names, and a write that
  // fails leaves its old content. Returns false on any failure.
  virtual bool write_file(const std::string& path, std::string_view bytes) = 0;
  // Waits (for a bounded time) until no other writer holds the update lock of
  // `path`, which need not exist yet, and takes it. nullptr when it could not
  // be had. Programs that take it do not lose each other's changes.
  virtual std::unique_ptr<FileLock> lock_for_update(const std::string& path) {
    (void)path;
    return std::make_unique<FileLock>();
  }
  // Replaces (or creates) a file that only the user may read or write, for
  // content such as a password. A symbolic link in its place is never
  // followed and a file of somebody else's is never written. Returns false
  // on any failure.
  virtual bool write_private_file(const std::string& path, std::string_view bytes) {
    return write_file(path, bytes);
  }
  // Adds `bytes` at the end of the file, creating it when missing.
  // Returns false on any failure.
  virtual bool append_file(const std::string& path, std::string_view bytes) {
    std::string current = read_file(path).value_or(std::string{});
    return write_file(path, current + std::string(bytes));
  }

  // Opens a file for reading; nullptr when it cannot be opened.
  virtual std::unique_ptr<ReadStream> open_read(const std::string& path) = 0;
  // Creates or truncates a file for writing without following a symbolic
  // link in its last component; nullptr when it cannot be created.
  virtual std::unique_ptr<WriteStream> open_write(const std::string& path) = 0;
  // Opens an existing regular file for writing at its end, without following
  // a symbolic link in its last component; nullptr when it cannot be opened
  // (always, for a backend that cannot append: the caller starts afresh).
  virtual std::unique_ptr<WriteStream> open_append(const std::string& path) {
    (void)path;
    return nullptr;
  }
  // The room on the file system that holds `folder`; nullopt when unknown.
  virtual std::optional<DiskSpace> disk_space(const std::string& folder) {
    (void)folder;
    return std::nullopt;
  }
  // Sets the modification time (seconds since the epoch, local wall clock
  // already resolved). Returns false on failure.
  virtual bool set_mtime(const std::string& path, std::int64_t unix_seconds) = 0;

  // Operations of the script's folder and file steps. The defaults build
  // them from the plain operations of this class, for doubles that keep no
  // links; the Linux backend does each without ever following a link it
  // did not expect.

  // All entries of `folder` ("." and ".." left out) in name order, each
  // with its kind as it is on the disk: a link is reported as a link, never
  // as what it points to. nullopt when the folder cannot be read. When
  // `folder` is itself a link, it is entered only with `enter_link`
  // (nullopt otherwise).
  virtual std::optional<std::vector<FolderEntry>> list_folder(const std::string& folder, bool enter_link) {
    if (!dir_exists(folder) || (!enter_link && is_link(folder))) return std::nullopt;
    std::vector<FolderEntry> out;
    for (const auto& e : list(folder, "*.*"))
      out.push_back({e.name, e.is_dir ? EntryKind::folder : EntryKind::file, e.is_hidden});
    return out;
  }
  // Clears the attributes of a file: a read-only file gets its owner's
  // write permission, every other mode bit stays. A link is left alone (it
  // has no attributes of its own and its target is not changed). False when
  // a read-only file could not be made writable or nothing is there.
  virtual bool clear_attributes(const std::string& path) { return file_exists(path) || is_link(path); }
  // Removes the link `path` itself (a dangling one too); false when `path`
  // is not a link or cannot be removed.
  virtual bool remove_link(const std::string& path) { (void)path; return false; }
  // Copies `from` to `to` so that `to` never holds part of a file, even
  // when the program is killed: the copy is written to a hidden name beside
  // `to`, flushed to the disk and renamed into place, and the folder is
  // flushed. An existing `to` is replaced in one step; a `to` that did not
  // exist is only taken while it is free, so a file that appears there
  // meanwhile stays (false). A read-only `to` or a folder is not replaced
  // (false); a link planted at `to` is replaced, never written through. The
  // copy keeps the source's permission bits and modification time.
  virtual bool replace_with_copy(const std::string& from, const std::string& to) {
    if (file_exists(to) && (is_read_only(to) || !remove_file(to))) return false;
    return copy_file(from, to);
  }
  // Opens the folder `path` for a walk (see open_folder.h). When `path` is
  // itself a link, it is entered only with `enter_link`. nullptr when it is
  // no folder or cannot be opened. The default reaches every entry by its
  // whole path, for doubles that keep no links.
  virtual std::unique_ptr<OpenFolder> open_folder(const std::string& path, bool enter_link);
  // Moves (renames) a file; fails when `to` exists. Across file systems the
  // file is copied beside `to`, renamed into place and then deleted at
  // `from`; when the deletion fails the copy is taken back.
  virtual bool move_file(const std::string& from, const std::string& to) { return rename(from, to); }
  // True when both paths name the same file (a link counts as itself).
  virtual bool same_file(const std::string& a, const std::string& b) { return native_path(a) == native_path(b); }

  // Entries of `folder` whose names match `pattern` ('*' and '?', without
  // regard to case; "*.*" matches every name, as on the system). "." and ".."
  // are never listed. Empty when the folder cannot be read.
  virtual std::vector<DirEntry> list(const std::string& folder, const std::string& pattern) = 0;

  // Each returns true on success.
  virtual bool remove_file(const std::string& path) = 0;     // fails for a read-only file
  virtual bool create_dir(const std::string& path) = 0;       // one level
  virtual bool create_dirs(const std::string& path) = 0;      // with all missing parents
  virtual bool remove_dir(const std::string& path) = 0;       // only when empty
  // Fails when `to` exists or appears while the copy is made; written
  // beside `to` and renamed into place as replace_with_copy does.
  virtual bool copy_file(const std::string& from, const std::string& to) = 0;
  virtual bool rename(const std::string& from, const std::string& to) = 0;  // fails when `to` exists

  // The temporary workspace, with a trailing separator: a folder of this
  // user's own, so that nothing another user put there is ever seen.
  virtual std::string temp_dir() = 0;
  // The folder that stands for the platform's system folder, with a
  // trailing separator.
  virtual std::string system_dir() = 0;

  // The path as it is found on the disk (for messages to a person and for
  // handing to other programs). A drive letter or network share that is not
  // mapped leaves the path as given.
  virtual std::string native_path(const std::string& path) = 0;
};

// The open folder of a file system that keeps no links and no identities:
// every entry is reached by the folder's path and its name.
class PathOpenFolder final : public OpenFolder {
 public:
  PathOpenFolder(FileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {
    if (!folder_.empty() && !is_separator(folder_.back())) folder_ += kNativeSeparator;
  }
  const std::string& shown_path() const override { return folder_; }
  std::optional<std::vector<FolderEntry>> entries() override { return files_.list_folder(folder_, true); }
  std::optional<std::string> find_name(const std::string& name) override {
    if (files_.file_exists(folder_ + name) || files_.dir_exists(folder_ + name)) return name;
    return std::nullopt;
  }
  std::unique_ptr<OpenFolder> open_folder(const FolderEntry& entry) override {
    if (!files_.dir_exists(folder_ + entry.name)) return nullptr;
    return std::make_unique<PathOpenFolder>(files_, folder_ + entry.name);
  }
  std::unique_ptr<OpenFolder> make_folder(const std::string& name) override {
    if (!files_.dir_exists(folder_ + name) && !files_.create_dir(folder_ + name)) return nullptr;
    return std::make_unique<PathOpenFolder>(files_, folder_ + name);
  }
  std::unique_ptr<ReadStream> open_read(const std::string& name) override { return files_.open_read(folder_ + name); }
  bool copy_file_in(OpenFolder& from, const std::string& from_name, const std::string& to_name) override {
    return files_.replace_with_copy(from.shown_path() + from_name, folder_ + to_name);
  }
  bool clear_attributes(const std::string& name) override { return files_.clear_attributes(folder_ + name); }
  bool remove_file(const std::string& name) override {
    return files_.remove_link(folder_ + name) || files_.remove_file(folder_ + name);
  }
  bool remove_folder(const std::string& name) override { return files_.remove_dir(folder_ + name); }
  bool rename(const std::string& from, const std::string& to) override {
    return files_.rename(folder_ + from, folder_ + to);
  }

 private:
  FileSystem& files_;
  std::string folder_;
};

inline std::unique_ptr<OpenFolder> FileSystem::open_folder(const std::string& path, bool enter_link) {
  if (!dir_exists(path) || (!enter_link && is_link(path))) return nullptr;
  return std::make_unique<PathOpenFolder>(*this, path);
}

}  // namespace parelia::platform
