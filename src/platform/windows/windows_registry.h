// The registry on Windows: advapi32, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
#pragma once

#include "platform/shell.h"

namespace parelia::platform {

class WindowsRegistry : public Registry {
 public:
  // REG_SZ and REG_EXPAND_SZ values (the latter as stored, unexpanded).
  std::optional<std::string> read_value(RegistryHive hive, const std::string& key,
                                        const std::string& name) override;
  // A REG_SZ value; the key is created when missing.
  bool write_value(RegistryHive hive, const std::string& key, const std::string& name,
                   const std::string& value) override;
  // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
  std::string store_path(RegistryHive hive) override {
    return hive == RegistryHive::machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
  }
};

}  // namespace parelia::platform
