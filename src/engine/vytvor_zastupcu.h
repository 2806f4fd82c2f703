// Where a shortcut goes and, on request, the shortcut itself.
#pragma once

#include <string>

#include "engine/script_run.h"

namespace parelia {

enum class ShortcutKind {
  start_menu_programs,
  desktop,
  explicit_folder,  // the sub-folder itself
  quick_launch,
};

struct ShortcutPlace {
  std::string file_name;  // name + ".lnk"
  std::string folder;     // with a trailing separator; empty when the kind has no folder
};

// Resolves the shortcut to `target` of `kind`: its file name (`name` +
// ".lnk", or the target's file name with ".lnk" when `name` is blank) and its
// folder (the shell folder of the kind, then `sub_folder` below it; for an
// explicit folder `sub_folder` alone). With `save` the folder is created and
// the shortcut written there, replacing an existing one; a shortcut that
// cannot be written is silently missing.
ShortcutPlace Vytvor_Zastupcu(EngineServices& services, const std::string& target, ShortcutKind kind,
                              const std::string& sub_folder, bool save, const std::string& name);

}  // namespace parelia
