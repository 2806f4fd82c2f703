// Starting the installer's replacement on Linux: posix_spawn in a session of
// its own, so that it outlives the installer that started it.
#pragma once

#include "platform/program_launch.h"

namespace parelia::platform {

class LinuxProgramLauncher : public ProgramLauncher {
 public:
  std::string executable_extension() override { return {}; }
  bool make_executable(const std::string& path) override;
  bool start_detached(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace parelia::platform
