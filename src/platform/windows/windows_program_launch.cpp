#include "platform/windows/windows_program_launch.h"

#include <windows.h>

#include <vector>

#include "platform/windows/win_handle.h"
#include "platform/windows/win_text.h"
#include "platform/windows/windows_process.h"

namespace parelia::platform {
namespace {

// An inheritable duplicate of one of our standard handles; empty when that
// handle is missing or unusable.
win::Handle inheritable_standard_handle(DWORD which) {
  HANDLE own = GetStdHandle(which);
  if (!own || own == INVALID_HANDLE_VALUE || GetFileType(own) == FILE_TYPE_UNKNOWN) return {};
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return {};
  return win::Handle(copy);
}

}  // namespace

bool WindowsProgramLauncher::make_executable(const std::string& path) {
  return SetFileAttributesW(win::api_path(path).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool WindowsProgramLauncher::start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  for (const auto& argument : arguments) wide.push_back(win::widen(argument));
  std::wstring line = quote_command_line(win::display_path(program), wide);

  // The successor goes on where this program was started: on its console,
  // or with the files and pipes a script or a scheduled task gave it, so
  // that its messages are seen and its questions answered there. Those
  // three handles are the only ones it inherits.
  win::Handle standard[] = {inheritable_standard_handle(STD_INPUT_HANDLE),
                            inheritable_standard_handle(STD_OUTPUT_HANDLE),
                            inheritable_standard_handle(STD_ERROR_HANDLE)};
  std::vector<HANDLE> inherited;
  for (const auto& handle : standard)
    if (handle) inherited.push_back(handle.get());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  std::vector<unsigned char> attributes;
  // Not detached: a successor built as a console program shares the console
  // rather than opening one of its own.
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP;
  if (!inherited.empty()) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                    inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
        startup.lpAttributeList = list;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = standard[0].get();
        startup.StartupInfo.hStdOutput = standard[1].get();
        startup.StartupInfo.hStdError = standard[2].get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
      } else {
        DeleteProcThreadAttributeList(list);
      }
    }
  }
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, startup.lpAttributeList != nullptr,
                                      flags, nullptr, nullptr, &startup.StartupInfo, &info);
  if (startup.lpAttributeList) DeleteProcThreadAttributeList(startup.lpAttributeList);
  if (!started) return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace parelia::platform
