// A file to be deleted at the next start of the system: the run-once entry
// of the machine-wide registry.
#pragma once

#include <string>

#include "engine/script_run.h"

namespace parelia {

// Writes the run-once value "Delete " + path = the delete command with the
// path in double quotes, when a file exists at `path`. False when the store
// cannot be written. Throws std::runtime_error for a path that cannot be
// quoted (the engine's catch-all ends the run with the failure flag set).
bool Nastav_Zmazanie_v_registri(EngineServices& services, const std::string& path);

// The machine-wide store the run-once values go to, as a person finds it.
std::string run_once_store(EngineServices& services);

}  // namespace parelia
