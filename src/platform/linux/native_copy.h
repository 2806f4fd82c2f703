// Copies, renames and attribute changes on names already mapped onto the
// disk, shared by the file system and the folders held open for a walk.
// Each `*_at` function takes a folder descriptor and a name inside it (or
// AT_FDCWD and a whole path).
#pragma once

#include <string>

namespace parelia::platform {

// replace_with_copy() of `source` in `source_dir` (a link there is followed)
// to `target` in `target_dir` (without trailing '/'): the copy is written to
// a hidden name beside `target` and renamed into place. `absent_before` says
// that nothing was at `target` a moment ago: then the copy only takes the
// name while it is free, and fails when something has appeared there
// meanwhile. `flush` puts the data and the new name on the disk before
// returning; without it the caller flushes a batch of copies at once with
// flush_file_system_at().
bool copy_over_at(int source_dir, const std::string& source, int target_dir, const std::string& target,
                  bool absent_before, bool flush);

// Puts everything written to the file system of the open folder `dir` on
// the disk, the folder's own entries included.
bool flush_file_system_at(int dir);

// clear_attributes() on `name` in `dir`.
bool clear_attributes_at(int dir, const std::string& name);

// Renames `from` to `to` inside `dir` without ever replacing `to`.
bool rename_no_replace_at(int dir, const std::string& from, const std::string& to);

}  // namespace parelia::platform
