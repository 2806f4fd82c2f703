#include "engine/nastav_zmazanie_v_registri.h"

#include <stdexcept>

#include "platform/files.h"
#include "platform/shell.h"

namespace parelia {

void Nastav_Zmazanie_v_registri(EngineServices& services, const std::string& path) {
  if (!services.files.file_exists(path)) return;
  const std::string file = services.files.native_path(path);
  // The command line of the entry quotes the path, so that a blank cannot
  // split it and an '&' cannot start a second command; a path holding a
  // double quote cannot be quoted and is refused.
  if (file.find('"') != std::string::npos)
    throw std::runtime_error("run-once path cannot be quoted: " + file);
  if (!services.registry ||
      !services.registry->write_value(platform::RegistryHive::machine,
                                      "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                      "Delete " + file, "command.com /c del \"" + file + "\""))
    throw std::runtime_error("run-once value not written for " + file);
}

}  // namespace parelia
