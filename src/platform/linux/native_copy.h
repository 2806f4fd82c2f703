// Copies and attribute changes on paths already mapped onto the disk, shared
// by the file system and the destination folders of folder copies.
#pragma once

#include <string>

namespace parelia::platform {

// replace_with_copy() on mapped paths (`target` without trailing '/').
// `absent_before` says that nothing was at `target` a moment ago: the copy
// is then made there exclusively without looking first; should something
// have appeared meanwhile, it is treated as any existing destination.
bool copy_over_native(const std::string& source, const std::string& target, bool absent_before);

// clear_attributes() on a mapped path without trailing '/'.
bool clear_attributes_native(const std::string& native);

}  // namespace parelia::platform
