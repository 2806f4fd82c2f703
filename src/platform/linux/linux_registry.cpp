/*
 * Maps registry reads and writes onto one INI file per hive. store_path picks the file from the
 * environment, storable turns away keys, names and values that one INI line could not hold, and
 * IniFile does the actual reading and writing. Writes create the file's folder first; reads never
 * create anything.
 */
#include "platform/linux/linux_registry.h"

#include "lib/ini_file.h"
#include "lib/paths.h"

namespace parelia::platform {
namespace {

// What an INI line can hold: a section name without ']' and line breaks, a
// value name without '=' and line breaks that does not start like a
// comment or a section, a value without line breaks.
bool storable(const std::string& key, const std::string& name, const std::string& value) {
  auto has_break = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (key.empty() || name.empty()) return false;
  if (has_break(key) || has_break(name) || has_break(value)) return false;
  if (key.find(']') != std::string::npos || name.find('=') != std::string::npos) return false;
  if (name.front() == ';' || name.front() == '[' || name.front() == ' ') return false;
  return true;
}

}  // namespace

std::string LinuxRegistry::store_path(RegistryHive hive) {
  if (hive == RegistryHive::machine) {
    // An empty PARELIA_MACHINE_REGISTRY counts as unset, so the /etc/parelia default is used.
    std::string folder = process_.environment("PARELIA_MACHINE_REGISTRY").value_or("");
    if (folder.empty()) folder = "/etc/parelia";
    return with_trailing_separator(folder) + "registry.ini";
  }
  std::string config = process_.environment("XDG_CONFIG_HOME").value_or("");
  // A relative XDG_CONFIG_HOME is ignored like an unset one and $HOME/.config is used instead;
  // with no HOME either, the path is empty and both read_value and write_value fail.
  if (config.empty() || config.front() != '/') {
    const std::string home = process_.environment("HOME").value_or("");
    if (home.empty()) return {};
    config = home + "/.config";
  }
  return with_trailing_separator(config) + "parelia/registry.ini";
}

std::optional<std::string> LinuxRegistry::read_value(RegistryHive hive, const std::string& key,
                                                     const std::string& name) {
  const std::string path = store_path(hive);
  // An empty value is passed so that only the key and the name are checked; a key or name the file
  // could not hold is reported as absent without opening the file.
  if (path.empty() || !storable(key, name, {})) return std::nullopt;
  IniFile store(files_, path);
  // Checked first so that a present but empty value gives "" while a missing one gives nullopt.
  if (!store.value_exists(key, name)) return std::nullopt;
  return store.read_string(key, name);
}

bool LinuxRegistry::write_value(RegistryHive hive, const std::string& key, const std::string& name,
                                const std::string& value) {
  const std::string path = store_path(hive);
  if (path.empty() || !storable(key, name, value)) return false;
  const std::string folder = folder_of(path);
  // The folder is created only when missing; if that fails, nothing is written.
  if (!files_.dir_exists(folder) && !files_.create_dirs(folder)) return false;
  IniFile store(files_, path);
  return store.write_string(key, name, value);
}

}  // namespace parelia::platform
