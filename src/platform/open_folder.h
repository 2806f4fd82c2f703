// A folder held open for a walk: deletion of a tree, a folder copy, a
// listing.
//
// A walk never turns a name it read from the disk back into path text. It
// opens a folder once, lists it, and then names each entry to this object
// by its plain name: the entry is opened, created, renamed or removed
// relative to the open folder, and a link is never followed. So a name
// holding '\', "..", control characters or bytes that are not UTF-8 is
// just a name, and a subfolder that is renamed away or swapped for a link
// while the walk runs is never entered: `open_folder` checks that what it
// opens is still the entry that was listed (device and inode).
//
// Names given to these methods are single names as the folder holds them
// (as `entries` reports them, or a new name to create); never a path. The
// folder's own path text is kept for messages to a person only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parelia::platform {

class ReadStream;

// What a folder entry is, seen without following a link.
enum class EntryKind { file, folder, link, other };

struct FolderEntry {
  std::string name;  // the name as stored on disk, without folder
  EntryKind kind = EntryKind::file;
  bool hidden = false;  // begins with "." (the hidden attribute of the system)
  // For a link: what it points to is a folder (a link to a folder counts as
  // that folder where a step copies plain files only).
  bool link_to_folder = false;
  // The entry's identity on the disk when it was listed; 0 where the
  // backend keeps none (then `open_folder` cannot check it).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

class OpenFolder {
 public:
  virtual ~OpenFolder() = default;

  // The folder as it was named when opened, with a trailing separator. For
  // messages and progress lines only; never used to reach an entry.
  virtual const std::string& shown_path() const = 0;

  // All entries ("." and ".." left out) in name order, each with its kind
  // as it is on the disk. nullopt when the folder cannot be read.
  virtual std::optional<std::vector<FolderEntry>> entries() = 0;

  // The name the folder holds for `name`: the exact spelling when it is
  // there, else the single entry that matches it without regard to case
  // (the first in byte order when several do); nullopt when none does.
  // Backends keep the names they learned and read the folder again only
  // when it has changed.
  virtual std::optional<std::string> find_name(const std::string& name) = 0;

  // Opens the subfolder `entry` as listed by `entries`, never through a
  // link. nullptr when it is no longer the entry that was listed (another
  // folder, a link or a file put in its place) or cannot be opened.
  virtual std::unique_ptr<OpenFolder> open_folder(const FolderEntry& entry) = 0;
  // Opens the subfolder `name` (never through a link), creating it first
  // when there is nothing of that name. nullptr when it cannot be had.
  virtual std::unique_ptr<OpenFolder> make_folder(const std::string& name) = 0;

  // Opens the file `name` for reading, never through a link; nullptr when
  // it is no plain file or cannot be opened.
  virtual std::unique_ptr<ReadStream> open_read(const std::string& name) = 0;
  // Opens the file `name` for reading; a link there is followed (a source
  // folder of a copy may hold links to the files it offers).
  virtual std::unique_ptr<ReadStream> open_read_following(const std::string& name) { return open_read(name); }

  // Copies the file `from_name` of `from` (a link there is followed, as for
  // a copy source) to `to_name` in this folder with the guarantees of
  // FileSystem::replace_with_copy: an existing file is replaced in one step
  // by a complete copy written beside it, a name this object did not know
  // is taken only while still free (whatever appeared there meanwhile is
  // kept and the copy fails), a known link at `to_name` is replaced and
  // never written through, a read-only file or a folder is not replaced
  // (false). The copies reach the disk with flush().
  // The copy keeps the source's permission bits and modification time.
  virtual bool copy_file_in(OpenFolder& from, const std::string& from_name, const std::string& to_name) = 0;

  // Clears the attributes of the file `name` (see FileSystem::clear_attributes);
  // a link is left alone and counts as done.
  virtual bool clear_attributes(const std::string& name) = 0;
  // Removes the file or link `name` (a link itself, never its target);
  // false for a folder, a read-only file or when it cannot be removed.
  virtual bool remove_file(const std::string& name) = 0;
  // Removes the empty subfolder `name`; false for a link or a file.
  virtual bool remove_folder(const std::string& name) = 0;
  // Renames `from` to `to` inside this folder; fails when `to` exists.
  virtual bool rename(const std::string& from, const std::string& to) = 0;

  // Puts the copies made into this folder on the disk: each is complete
  // under its name already, this makes them survive a crash of the machine.
  // copy_file_in does not wait for the disk itself, so that a folder copy
  // waits once for all its files instead of once per file. False when that
  // failed. Backends whose copies are on the disk already keep the default.
  virtual bool flush() { return true; }
};

}  // namespace parelia::platform
