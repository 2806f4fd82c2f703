// Shell services: the folders where shortcuts go, and the registry store in
// which the installer leaves values for the system (such as a file to delete
// at the next start).
#pragma once

#include <optional>
#include <string>

namespace parelia::platform {

enum class ShellFolder {
  desktop,
  start_menu,    // the folder that holds the start menu's program groups
  quick_launch,
};

class ShellFolders {
 public:
  virtual ~ShellFolders() = default;
  // The folder of `kind` without a trailing separator; empty when the
  // platform has no such folder or it does not exist.
  virtual std::string folder(ShellFolder kind) = 0;
};

enum class RegistryHive { user, machine };

// Values under keys ("Software\Microsoft\...") of two hives, kept apart.
// Key and value names are matched without regard to case.
class Registry {
 public:
  virtual ~Registry() = default;
  // The string value `name` of `key`; nullopt when key or value is missing.
  virtual std::optional<std::string> read_value(RegistryHive hive, const std::string& key,
                                                const std::string& name) = 0;
  // Writes the value at once, creating the key when missing. Returns false
  // when the store cannot be written or the names cannot be stored.
  virtual bool write_value(RegistryHive hive, const std::string& key, const std::string& name,
                           const std::string& value) = 0;
  // Where the values of `hive` are kept, for telling a person which store
  // could not be written; empty when it has no name of its own.
  virtual std::string store_path(RegistryHive hive) {
    (void)hive;
    return {};
  }
};

}  // namespace parelia::platform
