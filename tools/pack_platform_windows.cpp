#include "pack_platform.h"

#include "platform/windows/windows_files.h"
#include "platform/windows/windows_process.h"

namespace parelia::pack {

std::unique_ptr<platform::FileSystem> native_files() { return std::make_unique<platform::WindowsFileSystem>(); }

// The wide command line, split by the rules of the C runtime: names that
// the ANSI code page cannot hold arrive whole.
std::vector<std::string> command_arguments(int, char**) { return platform::WindowsProcess().arguments(); }

}  // namespace parelia::pack
