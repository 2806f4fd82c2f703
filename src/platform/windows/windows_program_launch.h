// Starting the installer's replacement on Windows: a process of its own that
// outlives the installer and inherits nothing but its standard handles.
#pragma once

#include "platform/program_launch.h"

namespace parelia::platform {

class WindowsProgramLauncher : public ProgramLauncher {
 public:
  std::string executable_extension() override { return ".exe"; }
  // FILE_ATTRIBUTE_NORMAL: a read-only copy could not be replaced next time.
  bool make_executable(const std::string& path) override;
  bool start_detached(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace parelia::platform
