// Shell folders on Windows: SHGetKnownFolderPath.
#pragma once

#include "platform/shell.h"

namespace parelia::platform {

class WindowsShellFolders : public ShellFolders {
 public:
  // The desktop, the start menu (which holds the "Programs" folder) and the
  // quick-launch folder of the current user; empty when it does not exist.
  std::string folder(ShellFolder kind) override;
};

}  // namespace parelia::platform
