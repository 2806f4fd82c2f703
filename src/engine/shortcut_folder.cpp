#include "engine/shortcut_folder.h"

#include "engine/script_run.h"

namespace parelia {

// The shortcut folders are known once the run has the shell folder service;
// until then no folder is known and such keys name no path.
std::string shortcut_folder(ScriptRun& run, const std::string& code) {
  (void)run;
  (void)code;
  return {};
}

}  // namespace parelia
