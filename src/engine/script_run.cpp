#include "engine/script_run.h"

#include <utility>
#include <vector>

#include "engine/engine_host.h"
#include "engine/run_observer.h"
#include "lib/ini_file.h"
#include "lib/paths.h"
#include "lib/string_utils.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {

ScriptRun::ScriptRun(InstallerState& state, EngineServices& services, IniFile& script,
                     std::string source_dir, bool detailed)
    : state_(state),
      services_(services),
      script_(script),
      source_dir_(std::move(source_dir)),
      detailed_(detailed) {}

std::string ScriptRun::read_string(const std::string& key) {
  if (services_.observer) services_.observer->key_read(section_, key);
  return script_.read_string(section_, key);
}

std::int32_t ScriptRun::read_integer(const std::string& key) {
  if (services_.observer) services_.observer->key_read(section_, key);
  return script_.read_integer(section_, key, 0);
}

std::uint16_t ScriptRun::key_count(const std::string& key) {
  return static_cast<std::uint16_t>(read_integer(key));
}

std::string ScriptRun::base_folder(const std::string& code) {
  if (code == "CI") return state_.install_path;
  if (code == "CS") return state_.server_path;
  if (code == "CW") return services_.host.GetWindowsSystemDir();
  if (code == "CP") return state_.installer_dir;
  return {};
}

std::string ScriptRun::coded_path(const std::string& code, const std::string& value) {
  if (value.empty()) return {};
  const std::string base = base_folder(code);
  return base.empty() ? std::string{} : base + value;
}

void ScriptRun::report(const std::string& text) {
  if (services_.observer) services_.observer->item(text);
  if (detailed_) services_.host.progress_line(text);
}

bool ScriptRun::ask_continue(const std::string& text) {
  set_failed();
  const bool go_on = services_.ui.ask_yes_no("CHYBA", text);
  if (services_.observer) services_.observer->item_failed(text, go_on);
  return go_on;
}

void ScriptRun::advance() {
  if (progress_position_ < progress_maximum_ && progress_position_ < 0xFFFF) ++progress_position_;
  services_.host.set_progress_bar(progress_position_, progress_maximum_, true);
}

void ScriptRun::set_progress_maximum(std::uint32_t maximum) {
  progress_maximum_ = maximum;
  progress_position_ = 0;
}

namespace {

// The walk upwards is bounded so that a path of absurd depth cannot loop
// for long.
constexpr int kMaxFolderLevels = 1000;

bool create_missing_folders(platform::FileSystem& files, const std::string& folder) {
  // `folder` ends with one separator; walk up from the folder itself.
  std::string rest = folder.substr(0, folder.size() - 1);
  std::vector<std::string> missing;  // deepest first
  bool rooted = true;  // false when the top missing component has no folder before it
  for (int round = 0; round < kMaxFolderLevels; ++round) {
    const std::size_t cut = rest.find_last_of("\\/");
    if (cut == std::string::npos) {
      // A relative path: its first component goes into the current folder.
      missing.push_back(rest);
      rest.clear();
      rooted = false;
      break;
    }
    missing.push_back(rest.substr(cut + 1));
    rest.erase(cut);
    if (files.dir_exists(rest + kNativeSeparator)) break;
  }
  std::string current = rest;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    current = (!rooted && current.empty()) ? *it : current + kNativeSeparator + *it;
    // A component that is already there (an empty one between two
    // separators, or one made meanwhile) is not a failure.
    if (!files.create_dir(current) && !files.dir_exists(current)) break;
  }
  return files.dir_exists(folder);
}

}  // namespace

bool ensure_folder(platform::FileSystem& files, std::string& path, bool create) {
  try {
    path = trim_controls(path);
    if (!path.empty()) path = with_trailing_separator(path);
    if (path.empty()) return false;
    if (files.dir_exists(path)) return true;
    if (!create) return false;
    return create_missing_folders(files, path);
  } catch (...) {
    return false;
  }
}

}  // namespace parelia
