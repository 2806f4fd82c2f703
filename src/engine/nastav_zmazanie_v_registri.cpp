#include "engine/nastav_zmazanie_v_registri.h"

#include <stdexcept>

#include "platform/files.h"
#include "platform/shell.h"

namespace parelia {

namespace {
constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
}  // namespace

std::string run_once_store(EngineServices& services) {
  const std::string store =
      services.registry ? services.registry->store_path(platform::RegistryHive::machine) : std::string{};
  return store.empty() ? std::string("HKEY_LOCAL_MACHINE\\") + kRunOnceKey : store;
}

bool Nastav_Zmazanie_v_registri(EngineServices& services, const std::string& path) {
  if (!services.files.file_exists(path)) return true;
  const std::string file = services.files.native_path(path);
  // The command line of the entry quotes the path, so that a blank cannot
  // split it and an '&' cannot start a second command; a path holding a
  // double quote cannot be quoted and is refused.
  if (file.find('"') != std::string::npos)
    throw std::runtime_error("run-once path cannot be quoted: " + file);
  return services.registry &&
         services.registry->write_value(platform::RegistryHive::machine, kRunOnceKey, "Delete " + file,
                                        "command.com /c del \"" + file + "\"");
}

}  // namespace parelia
