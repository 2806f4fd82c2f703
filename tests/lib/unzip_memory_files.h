// An in-memory file system for the ZIP reader's tests and fuzz target:
// files and folders in maps, '\' read as '/', with a record of every path
// that was opened for writing and switches that make writes fail.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace parelia::testing {

// Each method normalises its path first, so "a\b", "/a/b" and "a//b" name one entry; Writers
// append straight into `files`, so content shows there while a target is still being written.
class MemoryFiles : public platform::FileSystem {
 public:
  std::map<std::string, std::string> files;         // normalised path -> content
  std::set<std::string> dirs{"/"};                  // normalised folder paths
  std::map<std::string, std::int64_t> mtimes;       // normalised path -> seconds
  std::vector<std::string> opened_for_writing;      // normalised, in order
  // Counted over every Writer of this object, not per file; a write that would pass the limit is
  // refused whole and appends nothing.
  std::size_t fail_writes_after = SIZE_MAX;         // bytes a target may take in all
  // Each Reader takes a copy of this value when it is opened, so changing it later affects only
  // readers opened after.
  std::size_t fail_reads_after = SIZE_MAX;          // bytes a file gives before a read error
  bool fail_create_dirs = false;
  bool seekable = true;                             // readers can be positioned
  std::size_t bytes_read = 0;                       // by every reader, in all
  // Keeps the highest size even after open_write empties the file or the file is removed.
  std::map<std::string, std::size_t> largest;       // normalised path -> most bytes it ever held

  // The path with '/' only, without doubled separators, and with "." and
  // ".." resolved as the operating system would.
  static std::string normal(std::string p) {
    std::replace(p.begin(), p.end(), '\\', '/');
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The `<=` visits the part after the last separator, and an empty string once; empty parts
    // from doubled or trailing separators are skipped.
    while (start <= p.size()) {
      std::size_t end = p.find('/', start);
      if (end == std::string::npos) end = p.size();
      std::string part = p.substr(start, end - start);
      // A ".." above the root is dropped, so "../x" and "/../x" both become "/x" and no path
      // leaves "/".
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
  }
  // "/a/b" gives "/a", "/a" and "/" give "/", and a string without '/' gives "", which normal
  // never returns.
  static std::string parent(const std::string& p) {
    auto s = p.rfind('/');
    return s == std::string::npos ? "" : s == 0 ? "/" : p.substr(0, s);
  }
  void add_file(const std::string& path, std::string content) {
    files[normal(path)] = std::move(content);
  }

  bool file_exists(const std::string& path) override { return files.count(normal(path)) > 0; }
  bool dir_exists(const std::string& path) override { return dirs.count(normal(path)) > 0; }
  std::optional<platform::FileStamp> stamp(const std::string& path) override {
    auto it = files.find(normal(path));
    if (it == files.end()) return std::nullopt;
    // A file never given a time reads 0 here, because operator[] inserts it; the time is in
    // nanoseconds.
    return platform::FileStamp{it->second.size(), mtimes[it->first] * 1000000000};
  }
  bool is_read_only(const std::string&) override { return false; }
  std::optional<std::string> read_file(const std::string& path) override {
    auto it = files.find(normal(path));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  // Unlike open_write this is not recorded in opened_for_writing and does not count against
  // fail_writes_after.
  bool write_file(const std::string& path, std::string_view bytes) override {
    if (!dir_exists(parent(normal(path)))) return false;
    files[normal(path)] = std::string(bytes);
    return true;
  }

  class Reader : public platform::ReadStream {
   public:
    // The content is copied when the reader is opened, so later writes to the same path do not
    // show through it.
    Reader(MemoryFiles& owner, std::string data, std::size_t fail_after)
        : owner_(owner), data_(std::move(data)), fail_after_(fail_after) {}
    // Returns -1 once the position has reached the limit; a read starting below it is not cut at
    // the limit, so with limit 16384 a first read of 20000 bytes gives 20000 and the next gives
    // -1. At the end it returns 0.
    std::int64_t read(void* buffer, std::size_t size) override {
      if (pos_ >= fail_after_) return -1;
      // Cannot underflow: seek clamps the position to the size.
      std::size_t n = std::min(size, data_.size() - pos_);
      std::memcpy(buffer, data_.data() + pos_, n);
      pos_ += n;
      owner_.bytes_read += n;
      return static_cast<std::int64_t>(n);
    }
    bool seek(std::uint64_t offset) override {
      if (!owner_.seekable) return false;
      pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, data_.size()));
      return true;
    }

   private:
    MemoryFiles& owner_;
    std::string data_;
    std::size_t fail_after_;
    std::size_t pos_ = 0;
  };
  class Writer : public platform::WriteStream {
   public:
    Writer(MemoryFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    // The content is looked up by path on each write, so a file removed mid-write is created again
    // by the next write.
    bool write(const void* data, std::size_t size) override {
      if (owner_.written_total_ + size > owner_.fail_writes_after) return false;
      owner_.written_total_ += size;
      auto& content = owner_.files[path_];
      content.append(static_cast<const char*>(data), size);
      owner_.largest[path_] = std::max(owner_.largest[path_], content.size());
      return true;
    }
    bool close() override { return true; }

   private:
    MemoryFiles& owner_;
    std::string path_;
  };

  std::unique_ptr<platform::ReadStream> open_read(const std::string& path) override {
    auto it = files.find(normal(path));
    if (it == files.end()) return nullptr;
    return std::make_unique<Reader>(*this, it->second, fail_reads_after);
  }
  // A path that is a folder, or whose parent folder is missing, gets no stream; an existing file
  // is emptied here, so a longer old content cannot survive.
  std::unique_ptr<platform::WriteStream> open_write(const std::string& path) override {
    std::string p = normal(path);
    if (!dir_exists(parent(p)) || dirs.count(p)) return nullptr;
    opened_for_writing.push_back(p);
    files[p].clear();
    return std::make_unique<Writer>(*this, p);
  }
  bool set_mtime(const std::string& path, std::int64_t seconds) override {
    if (!file_exists(path)) return false;
    mtimes[normal(path)] = seconds;
    return true;
  }
  // The mask argument is ignored; files come first, then folders, each in sorted order, and only a
  // file whose name begins with '.' gets true in the last field.
  std::vector<platform::DirEntry> list(const std::string& folder, const std::string&) override {
    std::vector<platform::DirEntry> out;
    std::string f = normal(folder);
    for (const auto& [p, _] : files)
      if (parent(p) == f) out.push_back({p.substr(p.rfind('/') + 1), false, p[p.rfind('/') + 1] == '.'});
    for (const auto& d : dirs)
      if (d != f && parent(d) == f) out.push_back({d.substr(d.rfind('/') + 1), true, false});
    return out;
  }
  bool remove_file(const std::string& path) override { return files.erase(normal(path)) > 0; }
  bool create_dir(const std::string& path) override {
    if (!dir_exists(parent(normal(path)))) return false;
    dirs.insert(normal(path));
    return true;
  }
  // Inserts every ancestor without checking the parent, unlike create_dir; the loop stops at "/",
  // which `dirs` always holds.
  bool create_dirs(const std::string& path) override {
    if (fail_create_dirs) return false;
    for (std::string p = normal(path); !p.empty() && p != "/"; p = parent(p)) dirs.insert(p);
    return true;
  }
  bool remove_dir(const std::string& path) override { return dirs.erase(normal(path)) > 0; }
  // Refuses to replace an existing target.
  bool copy_file(const std::string& from, const std::string& to) override {
    if (!file_exists(from) || file_exists(to)) return false;
    files[normal(to)] = files[normal(from)];
    return true;
  }
  bool rename(const std::string& from, const std::string& to) override {
    auto node = files.extract(normal(from));
    if (node.empty()) return false;
    node.key() = normal(to);
    files.insert(std::move(node));
    return true;
  }
  std::string temp_dir() override { return "/tmp/"; }
  std::string system_dir() override { return "/system/"; }
  std::string native_path(const std::string& path) override { return normal(path); }

 private:
  // Shared by every Writer and never reset.
  std::size_t written_total_ = 0;
};

}  // namespace parelia::testing
