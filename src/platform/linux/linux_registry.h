// The registry on Linux: one INI file per hive, a section per key and a line
// per value. Per user $XDG_CONFIG_HOME/parelia/registry.ini; machine-wide
// /etc/parelia/registry.ini, or registry.ini in the folder that
// PARELIA_MACHINE_REGISTRY names.
#pragma once

#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace parelia::platform {

class LinuxRegistry : public Registry {
 public:
  LinuxRegistry(Process& process, FileSystem& files) : process_(process), files_(files) {}

  std::optional<std::string> read_value(RegistryHive hive, const std::string& key,
                                        const std::string& name) override;
  bool write_value(RegistryHive hive, const std::string& key, const std::string& name,
                   const std::string& value) override;

  // The file of `hive`; empty when it cannot be named (no home folder).
  std::string store_path(RegistryHive hive) override;

 private:
  Process& process_;
  FileSystem& files_;
};

}  // namespace parelia::platform
