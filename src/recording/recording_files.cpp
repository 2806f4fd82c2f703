/*
 * In a run with a report, each call goes to the real file system and the change is recorded once
 * that call succeeds. In a plan, each change goes into an overlay map keyed by the case-folded
 * native path. Queries look at the overlay first: an entry of kind gone hides a disk file, a
 * folder entry stands for a folder made, and a file entry holds either written bytes or the disk
 * path it was copied from. The checks the disk would make (parent present, target free, not
 * read-only) are repeated against the overlay before a plan records a change.
 */
#include "recording/recording_files.h"

#include <cstring>
#include <set>
#include <utility>

#include "lib/encoding.h"
#include "lib/paths.h"
#include "lib/text_case.h"
#include "recording/recording_open_folder.h"

namespace parelia {
namespace {

using platform::DirEntry;
using platform::FolderEntry;

// Compares without regard to case; a text shorter than the tail never matches.
bool ends_with_ci(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && equals_ignore_case(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// Trailing separators are ignored and the text after the last slash or backslash is returned:
// "a/b/c/" gives "c", and a path without separators comes back whole.
std::string last_component(const std::string& path) {
  std::string p = path;
  while (!p.empty() && is_separator(p.back())) p.pop_back();
  const auto cut = p.find_last_of("\\/");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

// A file held in memory, read by the steps of a plan.
class StringReadStream final : public platform::ReadStream {
 public:
  explicit StringReadStream(std::string bytes) : bytes_(std::move(bytes)) {}
  // Copies at most `size` bytes from the current position and moves on; once everything is read,
  // each call returns 0.
  std::int64_t read(void* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<std::int64_t>(n);
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// A new file collected in memory and written whole when closed.
class CollectingWriteStream final : public platform::WriteStream {
 public:
  CollectingWriteStream(RecordingFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  // Only appends in memory, so it always succeeds; the file reaches the overlay only when close
  // succeeds.
  bool write(const void* data, std::size_t size) override {
    bytes_.append(static_cast<const char*>(data), size);
    return true;
  }
  // Goes through write_file, which repeats the plan's checks and records the write; a read-only
  // target is refused only here.
  bool close() override { return files_.write_file(path_, bytes_); }

 private:
  RecordingFileSystem& files_;
  std::string path_;
  std::string bytes_;
};

// The keys of INI text: section and key upper-cased, in file order.
using IniKeys = std::map<std::pair<std::string, std::string>, std::string>;
// Lines are split on '\n' and lose trailing '\r' and spaces. A "[name]" line sets the section, and
// lines without '=' or starting with ';' are skipped. Key and value are the untrimmed text around
// the first '=': "Name = x" gives key "NAME " and value " x". A repeated key keeps its last value,
// and keys before any header fall under section "".
IniKeys ini_keys(std::string_view bytes) {
  IniKeys keys;
  const std::string text = decode_file_text(bytes).text;
  std::string section;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos || line[0] == ';') continue;
    keys[{ascii_upper(section), ascii_upper(line.substr(0, eq))}] = line.substr(eq + 1);
  }
  return keys;
}

}  // namespace

// Example: "A/B.txt" and "a/b.TXT" fold to one key and so share one overlay entry.
std::string RecordingFileSystem::key(const std::string& path) {
  // Names are matched without regard to case, as the disk's are.
  return fold_case(shown(path));
}

// Starts from the real native path, makes every separator the native one, merges runs of
// separators and drops trailing ones unless one character is left, so "x//y/" and "x/y" give the
// same text.
std::string RecordingFileSystem::shown(const std::string& path) {
  std::string disk = real_.native_path(path);
  std::string out;
  for (char c : disk) {
    if (is_separator(c)) c = kNativeSeparator;
    if (c == kNativeSeparator && !out.empty() && out.back() == kNativeSeparator) continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == kNativeSeparator) out.pop_back();
  return out;
}

// In a run with a report nothing is kept here, so every query falls through to the real file
// system.
const RecordingFileSystem::Node* RecordingFileSystem::node(const std::string& path) {
  if (apply_ || overlay_.empty()) return nullptr;
  auto it = overlay_.find(key(path));
  return it == overlay_.end() ? nullptr : &it->second;
}

// Replaces any earlier entry for the same key; the name keeps this path's case for listings.
void RecordingFileSystem::put(const std::string& path, Node n) {
  n.name = last_component(path);
  overlay_[key(path)] = std::move(n);
}

// A path with no separator counts as having its parent; otherwise the parent keeps its separator,
// so "a/b" checks "a/" and "/x" checks "/".
bool RecordingFileSystem::parent_exists(const std::string& path) {
  std::string p = path;
  while (!p.empty() && is_separator(p.back())) p.pop_back();
  const auto cut = p.find_last_of("\\/");
  if (cut == std::string::npos) return true;
  return dir_exists(p.substr(0, cut + 1));
}

bool RecordingFileSystem::file_exists(const std::string& path) {
  // An overlay entry decides alone, so a file deleted in the plan is missing even though it is
  // still on the disk.
  if (const Node* n = node(path)) return n->kind == Kind::file;
  return real_.file_exists(path);
}

bool RecordingFileSystem::dir_exists(const std::string& path) {
  if (const Node* n = node(path)) return n->kind == Kind::folder;
  return real_.dir_exists(path);
}

std::optional<platform::FileStamp> RecordingFileSystem::stamp(const std::string& path) {
  if (const Node* n = node(path)) {
    if (n->kind != Kind::file) return std::nullopt;
    // A written file reports its byte count with time 0; a copied file reports the stamp of its
    // disk source.
    if (n->content) return platform::FileStamp{n->content->size(), 0};
    return real_.stamp(n->copied_from);
  }
  return real_.stamp(path);
}

bool RecordingFileSystem::is_link(const std::string& path) {
  if (node(path)) return false;
  return real_.is_link(path);
}

bool RecordingFileSystem::is_read_only(const std::string& path) {
  // Files the plan wrote or copied are never read-only, whatever their source was.
  if (node(path)) return false;
  return real_.is_read_only(path);
}

std::optional<std::string> RecordingFileSystem::read_file(const std::string& path) {
  if (const Node* n = node(path)) {
    if (n->kind != Kind::file) return std::nullopt;
    if (n->content) return n->content;
    return real_.read_file(n->copied_from);
  }
  return real_.read_file(path);
}

void RecordingFileSystem::record_write(const std::string& path, std::string_view bytes, bool existed,
                                       const std::optional<std::string>& before) {
  Change change;
  // The whole-file change is recorded first, then one "ini" change for each key.
  change.kind = ends_with_ci(path, ".lnk") ? "shortcut" : "write";
  change.path = shown(path);
  change.state = existed ? "replaces" : "new";
  record(change);
  if (!ends_with_ci(path, ".ini")) return;
  // With no earlier text every key counts as new. Old "[A] x=1 y=2" and new "[A] x=1 y=3 z=4"
  // record Y=3 and Z=4 in section A; keys removed from the file record nothing.
  const IniKeys old_keys = before ? ini_keys(*before) : IniKeys{};
  for (const auto& [where, value] : ini_keys(bytes)) {
    auto it = old_keys.find(where);
    if (it != old_keys.end() && it->second == value) continue;
    Change edit;
    edit.kind = "ini";
    edit.path = change.path;
    edit.section = where.first;
    edit.key = where.second;
    edit.text = value;
    record(edit);
  }
}

bool RecordingFileSystem::write_file(const std::string& path, std::string_view bytes) {
  // Both are taken before writing, when the file still holds its old state; the old text is read
  // only for INI files.
  const bool existed = file_exists(path);
  const auto before = existed && ends_with_ci(path, ".ini") ? read_file(path) : std::nullopt;
  if (apply_) {
    if (!real_.write_file(path, bytes)) return false;
  } else {
    // Refused like on the disk: the path is a folder, its parent is missing, or it is an existing
    // read-only file.
    if (dir_exists(path) || !parent_exists(path) || (existed && is_read_only(path))) return false;
    Node n;
    n.kind = Kind::file;
    n.content = std::string(bytes);
    put(path, std::move(n));
  }
  record_write(path, bytes, existed, before);
  return true;
}

std::unique_ptr<platform::FileLock> RecordingFileSystem::lock_for_update(const std::string& path) {
  if (apply_) return real_.lock_for_update(path);
  // A plan changes nothing on the disk, so it hands back a bare FileLock instead of locking the
  // file.
  return std::make_unique<platform::FileLock>();
}

bool RecordingFileSystem::write_private_file(const std::string& path, std::string_view bytes) {
  if (!apply_) return write_file(path, bytes);
  const bool existed = file_exists(path);
  if (!real_.write_private_file(path, bytes)) return false;
  // No earlier text is passed, so for an INI file every key written is recorded as an ini change.
  record_write(path, bytes, existed, std::nullopt);
  return true;
}

bool RecordingFileSystem::append_file(const std::string& path, std::string_view bytes) {
  if (!apply_) return FileSystem::append_file(path, bytes);
  const bool existed = file_exists(path);
  if (!real_.append_file(path, bytes)) return false;
  // Only the appended bytes are looked at, so for an INI file just the keys in them are recorded.
  record_write(path, bytes, existed, std::nullopt);
  return true;
}

std::unique_ptr<platform::ReadStream> RecordingFileSystem::open_read(const std::string& path) {
  if (const Node* n = node(path)) {
    if (n->kind != Kind::file) return nullptr;
    if (!n->content) return real_.open_read(n->copied_from);
    return std::make_unique<StringReadStream>(*n->content);
  }
  return real_.open_read(path);
}

std::unique_ptr<platform::WriteStream> RecordingFileSystem::open_write(const std::string& path) {
  if (!apply_) {
    // A plan checks only folder and parent here; the read-only check and the record wait for
    // close.
    if (dir_exists(path) || !parent_exists(path)) return nullptr;
    return std::make_unique<CollectingWriteStream>(*this, path);
  }
  // A run with a report writes as before and records the file once it is there.
  class Recorded final : public platform::WriteStream {
   public:
    Recorded(RecordingFileSystem& files, std::unique_ptr<platform::WriteStream> real, std::string path, bool existed)
        : files_(files), real_(std::move(real)), path_(std::move(path)), existed_(existed) {}
    bool write(const void* data, std::size_t size) override { return real_->write(data, size); }
    bool allow_owner_execute() override { return real_->allow_owner_execute(); }
    bool close() override {
      if (!real_->close()) return false;
      Change change;
      change.kind = ends_with_ci(path_, ".lnk") ? "shortcut" : "write";
      change.path = files_.shown(path_);
      change.state = existed_ ? "replaces" : "new";
      files_.record(change);
      return true;
    }

   private:
    RecordingFileSystem& files_;
    std::unique_ptr<platform::WriteStream> real_;
    std::string path_;
    bool existed_;
  };
  // Existence is taken before opening; only a successful close records the change, and a streamed
  // INI file records no key changes.
  const bool existed = real_.file_exists(path);
  auto stream = real_.open_write(path);
  if (!stream) return nullptr;
  return std::make_unique<Recorded>(*this, std::move(stream), path, existed);
}

bool RecordingFileSystem::set_mtime(const std::string& path, std::int64_t unix_seconds) {
  if (apply_) return real_.set_mtime(path, unix_seconds);
  // A plan changes no times and reports only whether the path exists; neither mode records a
  // change.
  return file_exists(path) || dir_exists(path);
}

// A folder the plan made is listed from the overlay alone. Otherwise the disk's entries are taken:
// those removed in the plan are dropped, and those replaced take the overlay's kind. Then the
// overlay's direct children whose names are not yet listed (compared without case) are added. The
// result is sorted by exact name, so C.txt made in the plan comes before a.txt on the disk.
std::optional<std::vector<FolderEntry>> RecordingFileSystem::list_folder(const std::string& folder, bool enter_link) {
  if (apply_) return real_.list_folder(folder, enter_link);
  if (!dir_exists(folder)) return std::nullopt;
  std::optional<std::vector<FolderEntry>> real_entries;
  if (!node(folder)) real_entries = real_.list_folder(folder, enter_link);
  if (!node(folder) && !real_entries) return std::nullopt;
  std::map<std::string, FolderEntry> merged;  // by name, in name order
  const std::string base = with_trailing_separator(folder);
  if (real_entries)
    for (const auto& e : *real_entries) {
      if (const Node* n = node(base + e.name)) {
        if (n->kind == Kind::gone) continue;
        FolderEntry changed = e;
        changed.kind = n->kind == Kind::folder ? platform::EntryKind::folder : platform::EntryKind::file;
        merged[e.name] = changed;
      } else {
        merged[e.name] = e;
      }
    }
  const std::string prefix = key(folder) + kNativeSeparator;
  for (const auto& [k, n] : overlay_) {
    // Only entries one level down qualify: the key starts with the folder's key and a separator
    // and has no further separator.
    if (n.kind == Kind::gone || k.size() <= prefix.size() || k.compare(0, prefix.size(), prefix) != 0) continue;
    if (k.find(kNativeSeparator, prefix.size()) != std::string::npos) continue;
    bool known = false;
    for (const auto& [name, e] : merged) known = known || equals_ignore_case(name, n.name);
    if (known) continue;
    FolderEntry e;
    e.name = n.name;
    e.kind = n.kind == Kind::folder ? platform::EntryKind::folder : platform::EntryKind::file;
    // A leading dot is all that marks an overlay entry as hidden.
    e.hidden = !n.name.empty() && n.name[0] == '.';
    merged[e.name] = e;
  }
  std::vector<FolderEntry> out;
  for (auto& [name, e] : merged) out.push_back(std::move(e));
  return out;
}

std::vector<DirEntry> RecordingFileSystem::list(const std::string& folder, const std::string& pattern) {
  if (apply_) return real_.list(folder, pattern);
  std::vector<DirEntry> out;
  const auto entries = list_folder(folder, true);
  if (!entries) return out;
  for (const auto& e : *entries)
    if (wildcard_match(pattern, e.name))
      out.push_back({e.name, e.kind == platform::EntryKind::folder || e.link_to_folder, e.hidden});
  return out;
}

bool RecordingFileSystem::clear_attributes(const std::string& path) {
  if (apply_) return real_.clear_attributes(path);
  // A plan changes no attributes; it succeeds when the path is a file or a link.
  return file_exists(path) || is_link(path);
}

bool RecordingFileSystem::remove_link(const std::string& path) {
  if (apply_) {
    if (!real_.remove_link(path)) return false;
  } else {
    // Only disk links qualify, since overlay entries never count as links; a gone entry then hides
    // the link.
    if (!is_link(path)) return false;
    put(path, Node{});
  }
  record({.kind = "delete", .path = shown(path)});
  return true;
}

// A copy of a plan-made file takes over its bytes or its disk source, so a chain of copies still
// reads from the first disk file. A source the overlay does not know is used as the disk path.
bool RecordingFileSystem::copy_into(const std::string& from, const std::string& to) {
  Node n;
  n.kind = Kind::file;
  if (const Node* source = node(from)) {
    n.content = source->content;
    n.copied_from = source->copied_from;
  } else {
    n.copied_from = from;
  }
  put(to, std::move(n));
  return true;
}

bool RecordingFileSystem::replace_with_copy(const std::string& from, const std::string& to) {
  const bool existed = file_exists(to);
  if (apply_) {
    if (!real_.replace_with_copy(from, to)) return false;
  } else {
    // Unlike copy_file, an existing target may be replaced unless it is read-only, and the change
    // says so.
    if (!file_exists(from) || dir_exists(to) || !parent_exists(to) || (existed && is_read_only(to))) return false;
    copy_into(from, to);
  }
  record({.kind = "copy", .path = shown(to), .from = shown(from), .state = existed ? "replaces" : "new"});
  return true;
}

bool RecordingFileSystem::copy_file(const std::string& from, const std::string& to) {
  if (apply_) {
    if (!real_.copy_file(from, to)) return false;
  } else {
    // An existing target makes the copy fail, so the recorded state is always "new".
    if (!file_exists(from) || file_exists(to) || dir_exists(to) || !parent_exists(to)) return false;
    copy_into(from, to);
  }
  record({.kind = "copy", .path = shown(to), .from = shown(from), .state = "new"});
  return true;
}

std::unique_ptr<platform::OpenFolder> RecordingFileSystem::open_folder(const std::string& path, bool enter_link) {
  if (apply_) {
    auto real = real_.open_folder(path, enter_link);
    if (!real) return nullptr;
    return std::make_unique<RecordingOpenFolder>(*this, std::move(real));
  }
  // A plan opens the folder by path over this file system; a link is refused unless enter_link is
  // set.
  if (!dir_exists(path) || (!enter_link && is_link(path))) return nullptr;
  return std::make_unique<platform::PathOpenFolder>(*this, path);
}

bool RecordingFileSystem::move_file(const std::string& from, const std::string& to) {
  if (apply_) {
    if (!real_.move_file(from, to)) return false;
    record({.kind = "rename", .path = shown(to), .from = shown(from)});
    return true;
  }
  // In a plan a move is a rename, which records the same "rename" change.
  return rename(from, to);
}

bool RecordingFileSystem::same_file(const std::string& a, const std::string& b) {
  if (apply_ || (!node(a) && !node(b))) return real_.same_file(a, b);
  // Once either path is in the overlay, two paths are the same file only when their keys match.
  return key(a) == key(b);
}

bool RecordingFileSystem::remove_file(const std::string& path) {
  if (apply_) {
    if (!real_.remove_file(path)) return false;
  } else {
    // Deleting leaves a gone entry, which hides the disk file from later queries and listings.
    if (!file_exists(path) || is_read_only(path)) return false;
    put(path, Node{});
  }
  record({.kind = "delete", .path = shown(path)});
  return true;
}

bool RecordingFileSystem::create_dir(const std::string& path) {
  if (apply_) {
    if (!real_.create_dir(path)) return false;
  } else {
    if (dir_exists(path) || file_exists(path) || !parent_exists(path)) return false;
    Node n;
    n.kind = Kind::folder;
    put(path, std::move(n));
  }
  record({.kind = "folder", .path = shown(path)});
  return true;
}

bool RecordingFileSystem::create_dirs(const std::string& path) {
  // Each missing level is one step, made from the top down.
  std::vector<std::string> missing;
  std::string p = path;
  while (!p.empty() && is_separator(p.back())) p.pop_back();
  // Walks up at most 1000 levels, collecting each level that is not a folder; a file in the way
  // fails at once. The walk stops at a path with no separator or with its only separator first.
  for (int level = 0; level < 1000 && !p.empty() && !dir_exists(p); ++level) {
    if (file_exists(p)) return false;
    missing.push_back(p);
    const auto cut = p.find_last_of("\\/");
    if (cut == std::string::npos || cut == 0) break;
    p = p.substr(0, cut);
    while (!p.empty() && is_separator(p.back())) p.pop_back();
  }
  if (apply_) {
    if (!real_.create_dirs(path)) return false;
    // Levels are recorded top down, only after the real call made them all: for "r/a/b/c" with
    // "r/a" present, "r/a/b" then "r/a/b/c".
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) record({.kind = "folder", .path = shown(*it)});
    return true;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (!create_dir(*it)) return false;
  return true;
}

bool RecordingFileSystem::remove_dir(const std::string& path) {
  if (apply_) {
    if (!real_.remove_dir(path)) return false;
  } else {
    if (!dir_exists(path) || is_link(path)) return false;
    const auto entries = list_folder(path, true);
    // The folder must look empty to the plan: files deleted in the plan do not count, and files it
    // made do.
    if (!entries || !entries->empty()) return false;
    put(path, Node{});
  }
  record({.kind = "delete-folder", .path = shown(path)});
  return true;
}

bool RecordingFileSystem::rename(const std::string& from, const std::string& to) {
  if (apply_) {
    if (!real_.rename(from, to)) return false;
  } else {
    const bool is_file = file_exists(from);
    if ((!is_file && !dir_exists(from)) || file_exists(to) || dir_exists(to) || !parent_exists(to)) return false;
    // A file keeps its bytes or its source through copy_into; then the old name gets a gone entry.
    if (is_file) {
      copy_into(from, to);
    } else {
      Node n;
      n.kind = Kind::folder;
      put(to, std::move(n));
    }
    put(from, Node{});
  }
  record({.kind = "rename", .path = shown(to), .from = shown(from)});
  return true;
}

}  // namespace parelia
