#include "platform/linux/linux_program_launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace parelia::platform {

bool LinuxProgramLauncher::make_executable(const std::string& path) {
  return ::chmod(path.c_str(), 0755) == 0;
}

bool LinuxProgramLauncher::start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // Nothing of ours but the standard three reaches the new program (see
  // start_program).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  // glibc reports a failed exec as the result, so success means the new
  // program is running.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0;
}

}  // namespace parelia::platform
