/*
 * Looks up the current user's desktop, start menu or quick-launch folder and returns its path only
 * when it is an existing directory, without trailing backslashes.
 */
#include "platform/windows/windows_shell_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/win_text.h"

namespace parelia::platform {

std::string WindowsShellFolders::folder(ShellFolder kind) {
  const KNOWNFOLDERID* id = &FOLDERID_Desktop;
  if (kind == ShellFolder::start_menu) id = &FOLDERID_StartMenu;
  if (kind == ShellFolder::quick_launch) id = &FOLDERID_QuickLaunch;
  wchar_t* path = nullptr;
  std::string out;
  // KF_FLAG_DONT_VERIFY skips the shell's own check, so existence is tested here instead.
  if (SUCCEEDED(SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) {
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      out = win::narrow(path, wcslen(path));
  }
  CoTaskMemFree(path);
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace parelia::platform
