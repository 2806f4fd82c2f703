// Unpacking an installation package: a ZIP archive whose top-level entry
// "first" lists, one name per line, the other entries to unpack.
#pragma once

#include <functional>
#include <string>

#include "lib/unzip.h"
#include "platform/files.h"

namespace parelia {

// Unpacks the list "first" of `archive` into `folder` (with or without a
// trailing separator), then every entry the list names, one extraction per
// line (a line that reads exactly "first" is passed over); the archive's
// local headers are read once for all of them.
// Returns true when afterwards the folder holds exactly one more plain file
// for the list and one more for every other line than before (a line with
// wildcards: one for each entry it selects, at least one); false when the
// list is missing, a named entry did not come out (absent, in a sub-folder,
// named twice, an empty line, a bad CRC), or anything failed on the way.
// A line that names entries already written by an earlier line counts as
// before but writes nothing again. `between_lines` is called before each
// line (the window handles its messages there). Shows nothing itself; the
// reader's messages go where `unzip` sends them.
bool Rozbal_subory(TUnZip& unzip, platform::FileSystem& files, const std::string& folder,
                   const std::string& archive, const std::function<void()>& between_lines = {});

}  // namespace parelia
