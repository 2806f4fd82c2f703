// How the folder and file steps find the path of an item: the first of
// several keys that is set, each naming its base folder by a code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/script_run.h"

namespace parelia {

// One key of an item: its prefix (the item number follows) and the code of
// its base folder ("CI", "CS", "CW"; empty for a key that holds a full path).
struct PathKey {
  const char* prefix;
  const char* code;
};

// The key that was chosen and its value, trimmed.
struct ChosenKey {
  std::string code;
  std::string value;
};

// Runs `item(number)` for the items 1..count of the family whose count key
// is `count_key`, advancing the progress bar at the start of each. Returns
// false as soon as an item does (the user stopped the run).
template <class Item>
bool for_each_item(ScriptRun& run, const std::string& count_key, Item&& item) {
  const std::uint16_t count = run.key_count(count_key);
  for (std::uint32_t i = 1; i <= count; ++i) {
    run.advance();
    if (!item(static_cast<std::uint16_t>(i))) return false;
  }
  return true;
}

// The value of `key` in the current section, trimmed.
std::string trimmed_value(ScriptRun& run, const std::string& key);

// The first of `keys` whose trimmed value for `item` is not empty, in the
// order given; nullopt when none is set.
std::optional<ChosenKey> first_set_key(ScriptRun& run, std::initializer_list<PathKey> keys, std::uint16_t item);

// True when the base folder of `code` is known: a key below an unknown
// (empty or blank) folder names no path at all, since it would act on the
// current folder.
bool has_base_folder(ScriptRun& run, const std::string& code);

// An item below an unknown installation or server folder failed: nothing is
// made relative to the current folder, the folder prompt is asked (as for a
// folder that cannot be made) and the failure flag set. False when the user
// stops the run.
bool unknown_base_folder(ScriptRun& run, const std::string& code);

// The path `key` names: its base folder followed by its value; with
// `dot_is_base` the value "." names the base folder itself. Empty when the
// base folder is not known.
std::string key_path(ScriptRun& run, const ChosenKey& key, bool dot_is_base = false);

// Ensures `install_path` ("CI") or `server_path` ("CS") with creation,
// normalising it in the installer state; other codes need nothing. On
// failure asks the folder prompt. False when the user stops the run.
bool ensure_base_folder(ScriptRun& run, const std::string& code);

}  // namespace parelia
