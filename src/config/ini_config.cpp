/*
 * Finds, opens, reads and writes the system configuration file through the installer state, which
 * holds the opened file and its open flag, so every SystemConfig built on the same state uses one
 * file. Reads and writes open it on first use from the state's config_path and install_path;
 * failures are shown in a message box and returned as false.
 */
#include "config/ini_config.h"

#include <exception>

#include "lib/ini_file.h"

namespace parelia {
namespace {

// The module INI files that point to the system configuration file, in the
// order they are tried.
constexpr const char* kModuleIniFiles[] = {"Konstrukcia.ini", "Tlacovy_modul.ini", "Obchod.ini",
                                           "Data.ini"};

}  // namespace

bool SystemConfig::Otvor_IniConfig(const std::string& config_path, const std::string& install_path) {
  // Once open the file stays: a later call with other paths does not move it.
  if (state_.config_file_open) return true;
  try {
    std::string found;
    if (!config_path.empty() && files_.file_exists(config_path)) {
      found = config_path;
    } else {
      std::string module_ini;
      for (const char* name : kModuleIniFiles) {
        if (files_.file_exists(install_path + name)) {
          module_ini = install_path + name;
          break;
        }
      }
      if (!module_ini.empty()) {
        // The module file decides; an empty or wrong CONFIG has no fallback.
        IniFile module(files_, module_ini);
        found = module.read_string("CESTY", "CONFIG", "");
      } else if (files_.file_exists(install_path + "config.ini")) {
        found = install_path + "config.ini";
      } else if (files_.file_exists(install_path + config_path)) {
        found = install_path + config_path;
      }
    }
    // Checked again because a module file's CONFIG may name a missing file, which ends in the
    // not-found message.
    if (!found.empty() && files_.file_exists(found)) {
      state_.config_file = std::make_unique<IniFile>(files_, found);
      state_.config_file_open = true;
      return true;
    }
    ui_.message_box("", "Nebolo možné nájsť konfiguračný súbor.", platform::MessageKind::information);
    return false;
  } catch (const std::exception&) {
    // Left closed so a later read or write tries the search again.
    state_.config_file_open = false;
    ui_.message_box("", "Nastal chyba pri otváraní konfiguračného súboru.", platform::MessageKind::error);
    return false;
  }
}

bool SystemConfig::Citaj_IniConfig(const std::string& section, const std::string& key, std::string& value) {
  // Opens with the paths kept in the state, not those of any earlier explicit call.
  if (!state_.config_file_open && !Otvor_IniConfig(state_.config_path, state_.install_path)) return false;
  try {
    value = state_.config_file->read_string(section, key, "");
    return true;
  } catch (const std::exception&) {
    ui_.message_box("", "Chyba pri čítaní hodnoty " + key + " z konfiguračného súboru.",
                    platform::MessageKind::error);
    value.clear();
    return false;
  }
}

bool SystemConfig::Edituj_IniConfig(const std::string& section, const std::string& key,
                                    const std::string& value) {
  if (!state_.config_file_open && !Otvor_IniConfig(state_.config_path, state_.install_path)) return false;
  if (state_.config_file->write_string(section, key, value)) return true;
  ui_.message_box("", "Chyba pri zapisovaní hodnoty " + key + " do konfiguračného súboru.",
                  platform::MessageKind::error);
  return false;
}

}  // namespace parelia
