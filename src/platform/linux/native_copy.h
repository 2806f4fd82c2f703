// Copies and attribute changes on paths already mapped onto the disk, shared
// by the file system and the destination folders of folder copies.
#pragma once

#include <string>

namespace parelia::platform {

// replace_with_copy() on mapped paths (`target` without trailing '/'): the
// copy is written to a hidden name beside `target` and renamed into place.
// `absent_before` says that nothing was at `target` a moment ago: then the
// copy only takes the name while it is free, and fails when something has
// appeared there meanwhile. `flush` puts the data and the new name on the
// disk before returning; without it the caller flushes a batch of copies at
// once with flush_file_system_of().
bool copy_over_native(const std::string& source, const std::string& target, bool absent_before, bool flush);

// Puts everything written to the file system of `folder` (a mapped path) on
// the disk, the folder's own entries included.
bool flush_file_system_of(const std::string& folder);

// clear_attributes() on a mapped path without trailing '/'.
bool clear_attributes_native(const std::string& native);

}  // namespace parelia::platform
