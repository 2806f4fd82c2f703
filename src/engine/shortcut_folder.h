// The shortcut folders that SUBDEL deletes in, by the code of their key.
#pragma once

#include <string>

namespace parelia {

class ScriptRun;

// The folder of shortcuts of kind `code` ("ZM" Start-menu programs, "ZI"
// desktop, "ZR" quick launch), with a trailing separator; empty when this
// machine has none.
std::string shortcut_folder(ScriptRun& run, const std::string& code);

}  // namespace parelia
