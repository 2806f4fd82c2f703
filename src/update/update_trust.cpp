/*
 * Chooses the update key: SETUP's UPDATE_KEY, trimmed, when the open definition file gives a
 * non-blank one, else the build default.
 */
#include "update/update_trust.h"

#include "lib/ini_file.h"
#include "lib/profile_ini.h"

namespace parelia {

std::string update_key_text(const InstallerState& state) {
  if (state.definition_file_open && state.definition_file) {
    std::string own = state.definition_file->read_string("SETUP", "UPDATE_KEY");
    if (!trim_blanks(own).empty()) return std::string(trim_blanks(own));
  }
  return PARELIA_UPDATE_KEY_DEFAULT;
}

}  // namespace parelia
