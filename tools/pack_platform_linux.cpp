/*
 * Linux side of the platform hooks: a LinuxFileSystem, and the arguments exactly as main receives
 * them.
 */
#include "pack_platform.h"

#include "platform/linux/linux_files.h"

namespace parelia::pack {

std::unique_ptr<platform::FileSystem> native_files() { return std::make_unique<platform::LinuxFileSystem>(); }

std::vector<std::string> command_arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace parelia::pack
