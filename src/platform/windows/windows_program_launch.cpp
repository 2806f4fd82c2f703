#include "platform/windows/windows_program_launch.h"

#include <windows.h>

#include "platform/windows/win_text.h"
#include "platform/windows/windows_process.h"

namespace parelia::platform {

bool WindowsProgramLauncher::make_executable(const std::string& path) {
  return SetFileAttributesW(win::api_path(path).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool WindowsProgramLauncher::start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  for (const auto& argument : arguments) wide.push_back(win::widen(argument));
  std::wstring line = quote_command_line(win::display_path(program), wide);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, nullptr, nullptr,
                      &startup, &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace parelia::platform
