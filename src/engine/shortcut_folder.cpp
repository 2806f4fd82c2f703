#include "engine/shortcut_folder.h"

#include "engine/script_run.h"
#include "engine/vytvor_zastupcu.h"

namespace parelia {

std::string shortcut_folder(ScriptRun& run, const std::string& code) {
  const ShortcutKind kind = code == "ZM"   ? ShortcutKind::start_menu_programs
                            : code == "ZI" ? ShortcutKind::desktop
                                           : ShortcutKind::quick_launch;
  return Vytvor_Zastupcu(run.services(), "", kind, "", false, "").folder;
}

}  // namespace parelia
