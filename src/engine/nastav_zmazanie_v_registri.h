// A file to be deleted at the next start of the system: the run-once entry
// of the machine-wide registry.
#pragma once

#include <string>

#include "engine/script_run.h"

namespace parelia {

// Writes the run-once value "Delete " + path = the delete command with the
// path in double quotes, when a file exists at `path`. Throws
// std::runtime_error when the value cannot be written (the engine's
// catch-all ends the run with the failure flag set).
void Nastav_Zmazanie_v_registri(EngineServices& services, const std::string& path);

}  // namespace parelia
