#include "platform/linux/linux_shell_folders.h"

#include <sstream>

namespace parelia::platform {
namespace {

// The value of one `NAME="value"` line of user-dirs.dirs, "$HOME" expanded;
// a value that is not absolute lies below the home folder.
std::optional<std::string> user_dir_entry(const std::string& content, const std::string& name,
                                          const std::string& home) {
  std::istringstream lines(content);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(lines, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, name.size() + 1, name + "=") != 0) continue;
    std::string value = line.substr(start + name.size() + 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      value = home + "/" + value;
    }
    found = value;  // the last line wins, as the shell that sources it sees
  }
  return found;
}

std::string without_trailing_slash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string LinuxShellFolders::home() { return process_.environment("HOME").value_or(""); }

std::string LinuxShellFolders::desktop() {
  const std::string home_folder = home();
  std::string config = process_.environment("XDG_CONFIG_HOME").value_or("");
  if (config.empty() || config.front() != '/') config = home_folder + "/.config";
  if (auto content = files_.read_file(config + "/user-dirs.dirs"))
    if (auto entry = user_dir_entry(*content, "XDG_DESKTOP_DIR", home_folder)) return *entry;
  return home_folder.empty() ? std::string{} : home_folder + "/Desktop";
}

std::string LinuxShellFolders::folder(ShellFolder kind) {
  std::string result;
  switch (kind) {
    case ShellFolder::desktop:
      result = desktop();
      break;
    case ShellFolder::start_menu: {
      std::string data = process_.environment("XDG_DATA_HOME").value_or("");
      if (data.empty() || data.front() != '/') {
        if (home().empty()) return {};
        data = home() + "/.local/share";
      }
      result = data + "/applications";
      break;
    }
    case ShellFolder::quick_launch:
      return {};
  }
  // A folder that is not there is no folder: shortcuts are never put
  // relative to wherever the program happens to run.
  if (result.empty() || result.front() != '/' || !files_.dir_exists(result)) return {};
  return without_trailing_slash(result);
}

}  // namespace parelia::platform
