// Starting a program that outlives the installer: the installer's own
// replacement, started just before the installer closes.
#pragma once

#include <string>
#include <vector>

namespace parelia::platform {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // The extension, with its dot, that a program file carries on this
  // platform; empty where programs carry none.
  virtual std::string executable_extension() = 0;
  // Lets a copied program file be run (what clearing the attributes of a
  // copied file achieves elsewhere). Returns false on failure.
  virtual bool make_executable(const std::string& path) = 0;
  // Starts `program` with exactly `arguments` (no shell, nothing parsed),
  // in its own session, without waiting for it. Returns true only when the
  // program is running; false when it could not be started.
  virtual bool start_detached(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace parelia::platform
