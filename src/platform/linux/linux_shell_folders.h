// Shell folders on Linux: the desktop is the XDG desktop folder, the start
// menu is $XDG_DATA_HOME/applications, and there is no quick launch.
#pragma once

#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace parelia::platform {

class LinuxShellFolders : public ShellFolders {
 public:
  // Environment variables are read through `process`, folders checked
  // through `files`.
  LinuxShellFolders(Process& process, FileSystem& files) : process_(process), files_(files) {}

  std::string folder(ShellFolder kind) override;

 private:
  std::string home();
  std::string desktop();

  Process& process_;
  FileSystem& files_;
};

}  // namespace parelia::platform
