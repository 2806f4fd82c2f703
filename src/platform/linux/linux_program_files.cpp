/*
 * Tells program files from documents by whether this user may execute them, and searches $PATH for
 * a program by name.
 */
#include "platform/linux/linux_program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace parelia::platform {

bool is_program_file(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to an executable regular file counts as a program.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool is_document_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) != 0;
}

std::string find_program_on_path(const std::string& name) {
  const char* value = std::getenv("PATH");
  // "/bin::/usr/bin" tries /bin/name, then ./name, then /usr/bin/name; with PATH unset the
  // built-in list is searched.
  std::string_view folders = value ? value : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    // An empty entry is the current folder, as for the shell.
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    if (is_program_file(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace parelia::platform
