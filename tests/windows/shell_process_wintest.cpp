// The registry, shell folders, shortcuts, programs and markers on the real
// Windows services; a shortcut from our own writer is read back through the
// shell's IShellLinkW, a real peer of the writer.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "lib/shell_link.h"
#include "platform/windows/win_text.h"
#include "platform/windows/windows_files.h"
#include "platform/windows/windows_process.h"
#include "platform/windows/windows_registry.h"
#include "platform/windows/windows_shell_folders.h"
#include "windows/win_test_env.h"

namespace parelia::platform {
namespace {

using testing::WinTempDir;

// Reads a value straight through the registry API rather than through WindowsRegistry, so the test
// sees what was really stored; it returns nullopt when the key cannot be opened or the query
// fails, and it sets `type` to the stored value type.
std::optional<std::wstring> query_raw(HKEY root, const std::wstring& key, const std::wstring& name, DWORD& type) {
  HKEY opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
  wchar_t data[1024] = {};
  // The buffer is 2048 bytes but only 2046 are offered, so the zero-filled last wchar_t always
  // stays a terminator, even for a stored string that lacks one.
  DWORD size = sizeof data - sizeof(wchar_t);
  const LONG result = RegQueryValueExW(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return std::nullopt;
  // The wstring is built up to the first NUL, so a longer buffer tail never leaks into the result.
  return std::wstring(data);
}

TEST(WindowsRegistry, ValuesAreWrittenAsStringsAndReadBackWithRegQueryValueEx) {
  WindowsRegistry registry;
  // The process id keeps concurrent runs apart, and the accented letters test how key names are
  // widened.
  const std::string key = "Software\\Parelia Test\\Inštalátor " + std::to_string(GetCurrentProcessId());
  const std::string run_once = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  struct Case {
    RegistryHive hive;
    HKEY root;
    std::string key, name, value;
  } cases[] = {
      {RegistryHive::user, HKEY_CURRENT_USER, key, "Cesta", "C:\\Parelia\\Účty"},
      {RegistryHive::machine, HKEY_LOCAL_MACHINE, key, "Verzia", "5.1"},
      // The deletion at the next start, as the system writes it.
      {RegistryHive::user, HKEY_CURRENT_USER, run_once, "PareliaZmaz", "cmd.exe /c del \"C:\\Parelia\\install.old\""},
  };
  // Each case is written through WindowsRegistry and then checked raw: it must hold the same text,
  // stored as REG_SZ.
  for (const auto& c : cases) {
    ASSERT_TRUE(registry.write_value(c.hive, c.key, c.name, c.value)) << c.name;
    DWORD type = 0;
    EXPECT_EQ(query_raw(c.root, win::widen(c.key), win::widen(c.name), type), win::widen(c.value)) << c.name;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Names are matched without regard to case.
    EXPECT_EQ(registry.read_value(c.hive, c.key, "  " + c.name + "x"), std::nullopt);
    std::string upper = c.name;
    // The char is cast to unsigned char first because toupper is undefined for negative values,
    // such as UTF-8 bytes.
    for (auto& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(registry.read_value(c.hive, c.key, upper), c.value);
  }
  // A key that does not exist reads as nullopt rather than as an error.
  EXPECT_EQ(registry.read_value(RegistryHive::user, key + "\\missing", "Cesta"), std::nullopt);
  // The cleanup removes both test keys and the RunOnce entry, so the del command is not left to
  // run at the next logon.
  RegDeleteTreeW(HKEY_CURRENT_USER, win::widen(key).c_str());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, win::widen(key).c_str());
  RegDeleteKeyValueW(HKEY_CURRENT_USER, win::widen(run_once).c_str(), L"PareliaZmaz");
}

TEST(WindowsShellFolders, DesktopAndStartMenuAreTheKnownFolders) {
  WindowsShellFolders folders;
  wchar_t* desktop = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop)));
  // The string from SHGetKnownFolderPath is owned by the caller and is freed with CoTaskMemFree
  // after the comparison.
  EXPECT_EQ(folders.folder(ShellFolder::desktop), win::narrow(desktop, wcslen(desktop)));
  CoTaskMemFree(desktop);
  const std::string start_menu = folders.folder(ShellFolder::start_menu);
  ASSERT_FALSE(start_menu.empty());
  // There is no trailing backslash, so callers append "\\Programs" themselves, as the next check
  // does.
  EXPECT_NE(start_menu.back(), '\\');
  WindowsFileSystem files;
  EXPECT_TRUE(files.dir_exists(start_menu + "\\Programs"));
}

TEST(WindowsShortcut, OurLnkIsReadBackByTheShellsIShellLink) {
  WinTempDir dir;
  WindowsFileSystem files;
  // Letters that Windows-1250 and Wine's default code page share: Wine's
  // shell reads the path stored in the code page.
  const std::string target = "C:\\Parelia\\Úvery a príjmy\\uver.exe";
  const std::string folder = "C:\\Parelia\\Úvery a príjmy";
  const std::string lnk = dir / "Účtovníctvo.lnk";
  // The link holds only a target and a working folder, with no arguments, which is why an empty
  // argument string is expected below.
  ASSERT_TRUE(files.write_file(lnk, shell_link_bytes({target, folder})));

  // COM has to be initialised on this thread before CoCreateInstance, and CoUninitialize at the
  // end balances it.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IShellLinkW* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link))));
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  // The file is loaded through the IPersistFile of the same link object, so the getters below read
  // what was just parsed.
  ASSERT_TRUE(SUCCEEDED(file->Load(win::widen(lnk).c_str(), STGM_READ)));
  wchar_t path[MAX_PATH] = {}, arguments[MAX_PATH] = {}, working[MAX_PATH] = {};
  // SLGP_RAWPATH returns the path as stored, without expanding any environment strings.
  EXPECT_TRUE(SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)));
  EXPECT_TRUE(SUCCEEDED(link->GetArguments(arguments, MAX_PATH)));
  EXPECT_TRUE(SUCCEEDED(link->GetWorkingDirectory(working, MAX_PATH)));
  EXPECT_EQ(win::narrow(path, wcslen(path)), target);
  EXPECT_EQ(win::narrow(arguments, wcslen(arguments)), "");
  EXPECT_EQ(win::narrow(working, wcslen(working)), folder);
  file->Release();
  link->Release();
  CoUninitialize();
}

// The line is split again by CommandLineToArgvW, the system's own parser. The cases cover an empty
// argument, an embedded quote, trailing backslashes before the closing quote, backslashes followed
// by a quote, a tab and non-ASCII letters.
TEST(WindowsProcess, CommandLineQuotingSurvivesTheSystemsOwnSplitting) {
  const std::vector<std::wstring> arguments = {
      L"plain", L"", L"two words", L"quote\"inside", L"trailing\\", L"C:\\Program Files\\", L"a\\\\\"b", L"tab\there",
      L"Účtovníctvo"};
  const std::wstring line = quote_command_line(L"C:\\Program Files\\x.exe", arguments);
  int count = 0;
  wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(split, nullptr);
  // The count is the arguments plus the program name; when it is wrong, the whole line is printed.
  ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1) << win::narrow(line);
  EXPECT_EQ(std::wstring(split[0]), L"C:\\Program Files\\x.exe");
  for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(std::wstring(split[i + 1]), arguments[i]) << i;
  // The array returned by CommandLineToArgvW is freed with LocalFree.
  LocalFree(split);
}

TEST(WindowsProcess, ACommandFileRunsWithItsArgumentsAndIsAwaited) {
  WinTempDir dir;
  WindowsFileSystem files;
  const std::string script = dir / "zapis.cmd";
  // The script writes its first and second arguments, with quotes stripped and joined by an
  // escaped '|', to vystup.txt beside itself, then exits with code 3.
  ASSERT_TRUE(files.write_file(script, "@echo off\r\necho %~1^|%~2> \"%~dp0vystup.txt\"\r\nexit /b 3\r\n"));
  WindowsProcess process;
  auto start = process.start_program(script, {"prvy", "druhy s medzerou"});
  ASSERT_NE(start.program, nullptr) << start.error;
  const auto begun = GetTickCount64();
  while (!start.program->wait(50)) ASSERT_LT(GetTickCount64() - begun, 30000u);
  EXPECT_TRUE(start.program->wait(0));
  auto written = files.read_file(dir / "vystup.txt");
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, "prvy|druhy s medzerou\r\n");

  // A program that does not exist gives no program object and a non-empty error text.
  auto missing = process.start_program(dir / "nie je.exe", {});
  EXPECT_EQ(missing.program, nullptr);
  EXPECT_FALSE(missing.error.empty());
}

TEST(WindowsProcess, MarkerExistsWhileHeldAndTheEnvironmentIsRead) {
  WindowsProcess process;
  const std::string name = "PareliaTestMarker" + std::to_string(GetCurrentProcessId());
  // The first call for a fresh name yields false, and a second call for the same name in this
  // process yields true.
  EXPECT_FALSE(process.create_marker(name));
  EXPECT_TRUE(process.create_marker(name));
  SetEnvironmentVariableW(L"PARELIA_TEST_VALUE", L"Žltý kôň");
  EXPECT_EQ(process.environment("PARELIA_TEST_VALUE"), "Žltý kôň");
  // An unset variable reads as nullopt, not as an empty string.
  EXPECT_EQ(process.environment("PARELIA_TEST_UNSET_VALUE"), std::nullopt);
  EXPECT_NE(process.program_path().find("windows_backend_tests.exe"), std::string::npos);
  process.broadcast("PareliaTestBroadcast");  // no window listens; it must not block
}

}  // namespace
}  // namespace parelia::platform
