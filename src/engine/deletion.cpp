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

bool delete_folder(ScriptRun& run, std::string path) {
  platform::FileSystem& files = run.services().files;
  const bool exists = ensure_folder(files, path, false);
  const std::string itself = entry_name(path);
  if (!itself.empty() && files.is_link(itself)) return delete_link(run, itself, "Mažem priečinok: " + path);
  if (!exists) return true;
  auto entries = files.list_folder(path, false);
  if (!entries) return run.ask_continue(file_texts::delete_error(path));
  for (const auto& entry : *entries) {
    if (entry.hidden) continue;
    const std::string inner = path + entry.name;
    if (entry.kind == platform::EntryKind::folder) {
      if (!delete_folder(run, inner)) return false;
    } else if (!Zmaz_Subor(run, inner)) {
      run.set_failed();
      return false;
    }
  }
  run.report("Mažem priečinok: " + path);
  if (files.remove_dir(path)) return true;
  return run.ask_continue(file_texts::delete_error(path));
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
