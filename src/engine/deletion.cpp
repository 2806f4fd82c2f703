#include "engine/deletion.h"

#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "lib/paths.h"
#include "platform/files.h"

namespace parelia {
namespace {

// `path` without its trailing separators, naming the entry itself.
std::string entry_name(std::string path) {
  while (path.size() > 1 && is_separator(path.back())) path.pop_back();
  return path;
}

// Removes the link `link`, shown as `line`; a failure asks the deletion
// prompt.
bool delete_link(ScriptRun& run, const std::string& link, const std::string& line) {
  platform::FileSystem& files = run.services().files;
  run.report(line);
  if (files.remove_link(link) || !files.is_link(link)) return true;
  return run.ask_continue(file_texts::delete_error(link));
}

// `path` with a trailing "." or ".." resolved by name, as the system does:
// "Data\." is the folder Data itself (a link there is removed, never
// entered) and "Data\Sub\.." is Data.
std::string without_trailing_dots(std::string path) {
  for (;;) {
    const std::string itself = entry_name(path);
    const std::size_t cut = itself.find_last_of("\\/");
    if (cut == std::string::npos) return path;
    const std::string last = itself.substr(cut + 1);
    if (last != "." && last != "..") return path;
    std::string parent = entry_name(itself.substr(0, cut + 1));
    if (last == "..") {
      const std::size_t up = parent.find_last_of("\\/");
      // Never above the first component (a root, a drive or a share); a
      // path of dots is left to the file system.
      if (up == std::string::npos || up == 0 || parent.substr(up + 1) == ".." || parent.substr(up + 1) == ".")
        return path;
      parent = parent.substr(0, up + 1);
    }
    path = parent;
  }
}

// Removes the entry `name` of `folder` that is a file, a link or anything
// else but a folder, as `Zmaz_Subor` does with a path; the progress lines
// and prompts show the folder's path and the name.
bool delete_entry_file(ScriptRun& run, platform::OpenFolder& folder, const platform::FolderEntry& entry) {
  const std::string path = folder.shown_path() + entry.name;
  // Gone, or no longer a file of this name: nothing left to delete.
  auto still_there = [&] { return folder.find_name(entry.name) == entry.name; };
  if (entry.kind == platform::EntryKind::link) {
    run.report("Mažem súbor: " + path);
    if (folder.remove_file(entry.name) || !still_there()) return true;
    return run.ask_continue(file_texts::delete_error(path));
  }
  if (entry.kind != platform::EntryKind::file) return true;
  run.report(file_texts::attributes_line(path));
  if (!folder.clear_attributes(entry.name) && !run.ask_continue(file_texts::attributes_error(path))) return false;
  run.report("Mažem súbor: " + path);
  if (folder.remove_file(entry.name) || !still_there()) return true;
  return run.ask_continue(file_texts::delete_error(path));
}

bool delete_subfolder(ScriptRun& run, platform::OpenFolder& parent, const platform::FolderEntry& entry);

// Deletes everything `folder` holds, then the folder itself with `remove`.
template <typename Remove>
bool delete_tree(ScriptRun& run, platform::OpenFolder& folder, Remove remove) {
  const std::string& path = folder.shown_path();
  auto entries = folder.entries();
  if (!entries) return run.ask_continue(file_texts::delete_error(path));
  for (const auto& entry : *entries) {
    if (entry.hidden) continue;
    if (entry.kind == platform::EntryKind::folder) {
      if (!delete_subfolder(run, folder, entry)) return false;
    } else if (!delete_entry_file(run, folder, entry)) {
      run.set_failed();
      return false;
    }
  }
  run.report("Mažem priečinok: " + path);
  if (remove()) return true;
  return run.ask_continue(file_texts::delete_error(path));
}

bool delete_subfolder(ScriptRun& run, platform::OpenFolder& parent, const platform::FolderEntry& entry) {
  auto folder = parent.open_folder(entry);
  if (!folder) {
    // Gone since the listing: nothing to do. Anything else in its place (a
    // link, another folder) was not listed and is left alone.
    if (parent.find_name(entry.name) != entry.name) return true;
    return run.ask_continue(file_texts::delete_error(parent.shown_path() + entry.name + kNativeSeparator));
  }
  return delete_tree(run, *folder, [&] { return parent.remove_folder(entry.name); });
}

bool delete_folder(ScriptRun& run, std::string path) {
  platform::FileSystem& files = run.services().files;
  path = without_trailing_dots(std::move(path));
  const bool exists = ensure_folder(files, path, false);
  const std::string itself = entry_name(path);
  if (!itself.empty() && files.is_link(itself)) return delete_link(run, itself, "Mažem priečinok: " + path);
  if (!exists) return true;
  // Held open from here: a link put in its place is never entered.
  auto folder = files.open_folder(path, false);
  if (!folder) return run.ask_continue(file_texts::delete_error(path));
  return delete_tree(run, *folder, [&] { return files.remove_dir(path); });
}

bool delete_file(ScriptRun& run, const std::string& path) {
  platform::FileSystem& files = run.services().files;
  if (files.is_link(path)) return delete_link(run, path, "Mažem súbor: " + path);
  if (!files.file_exists(path)) return true;
  run.report(file_texts::attributes_line(path));
  if (!files.clear_attributes(path) && !run.ask_continue(file_texts::attributes_error(path))) return false;
  run.report("Mažem súbor: " + path);
  if (files.remove_file(path) || !files.file_exists(path)) return true;
  return run.ask_continue(file_texts::delete_error(path));
}

}  // namespace

// An error raised inside either routine answers go on, as the deletion is
// only a tidying step.
bool Zmaz_Priecinok(ScriptRun& run, std::string path) {
  try {
    return delete_folder(run, std::move(path));
  } catch (...) {
    return true;
  }
}

bool Zmaz_Subor(ScriptRun& run, const std::string& path) {
  try {
    return delete_file(run, path);
  } catch (...) {
    return true;
  }
}

}  // namespace parelia
