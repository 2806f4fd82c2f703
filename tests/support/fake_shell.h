// Shell folders chosen by the test and a registry kept in memory.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/shell.h"

namespace parelia::testing {

// A kind missing from the map answers with an empty string, which is how a test plays a folder the
// system does not have.
class FakeShellFolders : public platform::ShellFolders {
 public:
  std::map<platform::ShellFolder, std::string> folders;  // missing: none
  std::string folder(platform::ShellFolder kind) override {
    auto it = folders.find(kind);
    return it == folders.end() ? std::string{} : it->second;
  }
};

class FakeRegistry : public platform::Registry {
 public:
  using Key = std::tuple<platform::RegistryHive, std::string, std::string>;
  // Keyed by hive, key path and value name together, so one name under two keys or hives stays two
  // separate values.
  std::map<Key, std::string> values;
  bool writable = true;

  std::optional<std::string> read_value(platform::RegistryHive hive, const std::string& key,
                                        const std::string& name) override {
    auto it = values.find({hive, key, name});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool write_value(platform::RegistryHive hive, const std::string& key, const std::string& name,
                   const std::string& value) override {
    // With writable false every write is refused and the map stays as it was; a write to an
    // existing triple replaces its value.
    if (!writable) return false;
    values[{hive, key, name}] = value;
    return true;
  }
};

}  // namespace parelia::testing
