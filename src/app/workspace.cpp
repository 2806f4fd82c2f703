#include "app/workspace.h"

#include "lib/text_case.h"

namespace parelia {
namespace {

bool page_number_free(platform::FileSystem& files, const std::string& temp_dir, int n) {
  return files.list(temp_dir, "*.lk~" + std::to_string(n)).empty();
}

bool take_first_free_number(platform::FileSystem& files, InstallerState& state) {
  for (int n = 1; n <= 255; ++n) {
    if (!page_number_free(files, state.temp_dir, n)) continue;
    const std::string number = std::to_string(n);
    // A page file of the private workspace like the others: written as
    // they are, without waiting for the disk, since nothing in it has to
    // outlive the run.
    if (files.write_private_file(state.temp_dir + "instalt.lk~" + number, "<HTML> </HTML>\r\n")) {
      state.page_file_number = number;
      return true;
    }
  }
  return false;
}

}  // namespace

void delete_by_pattern(platform::FileSystem& files, const std::string& folder, const std::string& pattern) {
  // Removed relative to the folder held open, so that a name never reaches
  // outside it and a link put there is removed, never followed.
  auto open = files.open_folder(folder, false);
  auto entries = open ? open->entries() : std::nullopt;
  if (!entries) return;
  for (const auto& entry : *entries) {
    if (entry.kind == platform::EntryKind::folder || entry.hidden || !wildcard_match(pattern, entry.name)) continue;
    open->remove_file(entry.name);
  }
}

bool reserve_page_file_number(platform::FileSystem& files, InstallerState& state) {
  state.temp_dir = files.temp_dir();
  state.page_file_number.clear();
  if (take_first_free_number(files, state)) return true;
  // Left-overs of runs that did not end cleanly fill the numbers up.
  for (const char* pattern : {"*.lk~*", "*~*.hlp", "*~*.gid", "*~*.lng", "*~~*.lng"})
    delete_by_pattern(files, state.temp_dir, pattern);
  // Another run of the same user may have removed the workspace folder as
  // it ended, just after it was made for this one: ask for it again.
  state.temp_dir = files.temp_dir();
  return take_first_free_number(files, state);
}

std::string make_numbered_package_folder(platform::FileSystem& files, const std::string& temp_dir) {
  files.create_dirs(temp_dir);
  for (int m = 1; m <= 255; ++m) {
    // One creation, which fails for anything already there: a folder or link
    // that appears after a check must never receive the package.
    const std::string folder = temp_dir + "prln~" + std::to_string(m);
    if (files.create_dir(folder)) return folder;
  }
  return {};
}

void clean_workspace(platform::FileSystem& files, const InstallerState& state) {
  if (!state.page_file_number.empty())
    delete_by_pattern(files, state.temp_dir, "*.lk~" + state.page_file_number);
  if (!state.package_dir.empty()) {
    delete_by_pattern(files, state.package_dir, "*.*");
    files.remove_dir(state.package_dir);
  }
  // The workspace folder itself goes when this run was the last to use it.
  if (!state.temp_dir.empty()) files.remove_dir(state.temp_dir);
}

}  // namespace parelia
