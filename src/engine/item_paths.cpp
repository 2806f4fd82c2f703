/*
 * Resolves where a folder or file item acts: values are read trimmed, the first set key of an item
 * picks its base-folder code, and the path joins that base with the value. An empty or blank base
 * folder yields no path, and the installation or server folder can be ensured before use.
 */
#include "engine/item_paths.h"

#include <string>

#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "lib/profile_ini.h"

namespace parelia {

std::string trimmed_value(ScriptRun& run, const std::string& key) {
  return std::string(trim_blanks(run.read_string(key)));
}

// Keys are tried in the given order. For example, prefix "X_" and item 3 read key "X_3", and the
// first non-blank value wins.
std::optional<ChosenKey> first_set_key(ScriptRun& run, std::initializer_list<PathKey> keys, std::uint16_t item) {
  for (const PathKey& key : keys) {
    std::string value = trimmed_value(run, key.prefix + std::to_string(item));
    if (!value.empty()) return ChosenKey{key.code, std::move(value)};
  }
  return std::nullopt;
}

bool has_base_folder(ScriptRun& run, const std::string& code) {
  return !trim_blanks(run.base_folder(code)).empty();
}

bool unknown_base_folder(ScriptRun& run, const std::string& code) {
  return run.ask_continue(file_texts::folder_error(run.base_folder(code)));
}

std::string key_path(ScriptRun& run, const ChosenKey& key, bool dot_is_base) {
  // An unknown base yields an empty path, never one relative to the current folder.
  if (!has_base_folder(run, key.code)) return {};
  if (dot_is_base && key.value == ".") return run.base_folder(key.code);
  return run.coded_path(key.code, key.value);
}

bool ensure_base_folder(ScriptRun& run, const std::string& code) {
  std::string* base = code == "CI"   ? &run.state().install_path
                      : code == "CS" ? &run.state().server_path
                                     : nullptr;
  // Codes other than "CI" and "CS" leave `base` null and succeed without touching the disk.
  if (!base || ensure_folder(run.services().files, *base, true)) return true;
  return run.ask_continue(file_texts::folder_error(*base));
}

}  // namespace parelia
