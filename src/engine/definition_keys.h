// KDEDIT and SUBVYP read their keys through the open definition file object
// of the installer rather than the run's own script reader; both read the
// same file. A run without that object (a test, a silent run that never
// opened it) falls back to the script reader.
#pragma once

#include "engine/script_run.h"
#include "lib/ini_file.h"

namespace parelia {

inline IniFile& definition_keys(ScriptRun& run) {
  return run.state().definition_file ? *run.state().definition_file : run.script();
}

}  // namespace parelia
