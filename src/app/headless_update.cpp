#include "app/headless_update.h"

#include <memory>

#include "app/entry.h"
#include "app/hlavne_okno.h"
#include "lib/callback_guard.h"
#include "lib/ini_file.h"

namespace parelia {

bool headless_update_mode(int mode) { return mode == 20 || mode == 21; }

int run_headless_update(THlavne_okno& window) {
  InstallerState& state = window.state();
  OnlineUpdate* update = window.online_update();
  if (!update) return kExitRunFailed;
  window.set_console_progress(true);
  state.progress_text = "Sťahovanie súborov z internetu";
  window.Nastav_Okno(5);
  bool prepared = false;
  window.run_begins();
  prepared = update->Prepare_from_ftp();
  window.run_ends();
  // No update needed (the message said so), or the installer replaced
  // itself and its successor goes on: neither is a failure.
  if (!prepared) {
    const OnlineUpdate::Stop stop = update->stop_reason();
    return stop == OnlineUpdate::Stop::not_needed || stop == OnlineUpdate::Stop::handed_over ? kExitSuccess
                                                                                               : kExitRunFailed;
  }

  state.definition_file.reset();
  state.definition_file_open = false;
  if (!window.services().files.file_exists(state.definition_file_path)) {
    window.message("_Nebolo možné nájsť inicializačný súbor modulu. Program sa nespustí.");
    return kExitRunFailed;
  }
  state.definition_file = std::make_unique<IniFile>(window.services().files, state.definition_file_path);
  state.definition_file_open = true;
  // Nobody can edit the parameters here: the package's values stand, as in
  // the silent mode.
  window.Priprava_instal_parametrov();
  ScriptEngine* engine = window.engine();
  if (!engine) return kExitRunFailed;
  const bool success = engine->Instaluj(state.package_dir, state.detailed_log);
  return success ? kExitSuccess : kExitRunFailed;
}

}  // namespace parelia
