// Access to the system configuration file: the business system's shared INI
// file, found once per run from the installation's folders and kept open.
#pragma once

#include <string>

#include "state/installer_state.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {

class SystemConfig {
 public:
  SystemConfig(InstallerState& state, platform::FileSystem& files, platform::UserInterface& ui)
      : state_(state), files_(files), ui_(ui) {}

  // Locates and opens the system configuration file unless it is open.
  // Returns true when it is open afterwards; false after showing
  // "Nebolo možné nájsť konfiguračný súbor." (not found) or
  // "Nastal chyba pri otváraní konfiguračného súboru." (error).
  bool Otvor_IniConfig(const std::string& config_path, const std::string& install_path);

  // Reads section/key into `value` ("" for a missing key). Opens the file on
  // first use. Returns false, leaving `value` unchanged, when the file cannot
  // be opened; false with `value` "" after a read error (message shown).
  bool Citaj_IniConfig(const std::string& section, const std::string& key, std::string& value);

  // Writes `value` under section/key at once. Opens the file on first use.
  // Returns false when the file cannot be opened or written (message shown).
  bool Edituj_IniConfig(const std::string& section, const std::string& key, const std::string& value);

 private:
  InstallerState& state_;
  platform::FileSystem& files_;
  platform::UserInterface& ui_;
};

}  // namespace parelia
