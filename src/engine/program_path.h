// The path of an EXERUN or SUBRUN item: the base folder its selector key
// names ("CI" the installation folder, "CS" the server folder, anything
// else the run's source folder; exact, case-sensitive) and the file below it.
#pragma once

#include <string>

#include "engine/script_run.h"

namespace parelia {

// Empty when the selector names a folder that is not known, so that such an
// item never runs a program relative to the current folder.
inline std::string program_path(ScriptRun& run, const std::string& selector, const std::string& file) {
  if (selector == "CI" || selector == "CS") {
    const std::string base = run.base_folder(selector);
    return base.empty() ? std::string{} : base + file;
  }
  return run.source_dir() + file;
}

}  // namespace parelia
