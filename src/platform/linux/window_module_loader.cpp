#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "platform/linux/window_module.h"

namespace parelia::platform {
namespace {

// The folder of the running program, with a trailing '/'; empty when the
// system does not say.
std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string folder(path, static_cast<std::size_t>(n));
  return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace

std::unique_ptr<WindowModule> load_window_module(std::string& problem) {
  const std::string folder = program_folder();
  if (folder.empty()) {
    problem = "/proc/self/exe";
    return nullptr;
  }
  const std::string file = folder + kWindowModuleFile;
  // Never unloaded: the toolkit cannot be taken out of a running process.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    problem = why ? why : file;
    return nullptr;
  }
  auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(handle, kWindowModuleEntry));
  if (!entry) {
    problem = file + ": " + kWindowModuleEntry;
    return nullptr;
  }
  return std::unique_ptr<WindowModule>(entry());
}

}  // namespace parelia::platform
