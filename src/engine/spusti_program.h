// Starting a program of the script and waiting for its end.
#pragma once

#include <string>

#include "engine/script_run.h"

namespace parelia {

// Starts `path` with `parameters` (split into arguments as the original
// platform's programs split their command lines; no shell) and returns when
// the program has ended, letting the window process its messages every
// 50 ms meanwhile. A document is opened with its application, and that
// opening is waited for. When it cannot be started (or the document not
// opened), shows why in a message box and returns false.
bool Spusti_Program(EngineServices& services, const std::string& path, const std::string& parameters);

}  // namespace parelia
