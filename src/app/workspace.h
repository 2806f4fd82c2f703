// The temporary workspace: the run's page-file number in the temporary
// folder, the numbered package folders, and cleaning up after a run.
#pragma once

#include <string>

#include "state/installer_state.h"
#include "platform/files.h"

namespace parelia {

// Deletes every plain file of `folder` whose name matches `pattern`; folders
// and names beginning with "." are left alone and failures are ignored.
void delete_by_pattern(platform::FileSystem& files, const std::string& folder, const std::string& pattern);

// Sets state.temp_dir and reserves the first free page-file number N (1..255)
// by creating "instalt.lk~N"; when all are taken, cleans the temporary folder
// of left-over workspace files once and tries again. Returns false (and
// leaves page_file_number empty) when no number could be reserved.
bool reserve_page_file_number(platform::FileSystem& files, InstallerState& state);

// The first folder temp_dir + "prln~" + M (M = 1..255) that does not exist
// and could be created, without a trailing separator; empty when none.
std::string make_numbered_package_folder(platform::FileSystem& files, const std::string& temp_dir);

// Deletes this run's page files and the package folder (its files; the
// folder itself when nothing else is left in it), then the workspace folder
// when it is empty. Never reports errors.
void clean_workspace(platform::FileSystem& files, const InstallerState& state);

}  // namespace parelia
