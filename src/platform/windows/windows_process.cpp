/*
 * Gives the program its process services on Windows: the command line and module path, environment
 * variables, named mutexes as markers, registered broadcast messages, starting programs and
 * documents, and console termination signals. start_program quotes its command line with
 * quote_command_line and, for files that are not executables, falls back to ShellExecuteExW; both
 * return a WindowsProgram whose wait also wakes for window messages. Termination takes two steps:
 * console_control, which the system runs on its own thread, only sets the shared atomic flag, and
 * run_pending_termination, called from the message pump, runs the stored handler at most once.
 */
#include "platform/windows/windows_process.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/win_handle.h"
#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

// Atomic because the console handler runs on another thread than the message pump that reads it.
std::atomic<bool> g_termination{false};

BOOL WINAPI console_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_termination = true;
      // TRUE keeps the default handler, which would end the process at once, from running.
      return TRUE;
    default:
      return FALSE;
  }
}

class WindowsProgram final : public RunningProgram {
 public:
  explicit WindowsProgram(win::Handle process) : process_(std::move(process)) {}
  bool wait(std::uint32_t ms) override {
    if (ended_ || !process_) return ended_ = true;
    // Returns early when a window message arrives, so the caller pumps it.
    HANDLE handle = process_.get();
    const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, ms, QS_ALLINPUT);
    // The process handle is signalled when the process exits; a failed wait also counts as ended,
    // so a caller does not wait forever. Timeouts and messages return false.
    if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) ended_ = true;
    return ended_;
  }

 private:
  win::Handle process_;
  bool ended_ = false;
};

void append_quoted(std::wstring& line, const std::wstring& argument) {
  // Plain arguments go unquoted; an empty one becomes "" so it is not lost.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; others
    // stand for themselves.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Trailing backslashes are doubled so they do not escape the closing quote: `a b\` becomes "a
  // b\\".
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring quote_command_line(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::wstring line;
  // The program name ends at the next quote, never escaped: quote it whole.
  line += L'"' + program + L'"';
  for (const auto& argument : arguments) {
    line += L' ';
    append_quoted(line, argument);
  }
  return line;
}

WindowsProcess::WindowsProcess() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  // argv[0] is the program itself and is skipped; if the line cannot be split there are no
  // arguments.
  for (int i = 1; argv && i < count; ++i) arguments_.push_back(win::narrow(argv[i], wcslen(argv[i])));
  if (argv) LocalFree(argv);
}

std::string WindowsProcess::program_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return win::narrow(win::strip_long_prefix(buffer.substr(0, length)));
    // A path too long for the buffer is cut and its length equals the buffer size, so the buffer
    // doubles (260, 520, ...) until the whole path fits.
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> WindowsProcess::environment(const std::string& name) {
  const std::wstring wide = win::widen(name);
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  // The first call's size counts the terminator and the second call's length does not: "abc" gives
  // 4, then 3.
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  return win::narrow(value.data(), length);
}

bool WindowsProcess::create_marker(const std::string& name) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, win::widen(name).c_str());
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  // Kept open on purpose: the system closes it when the process ends.
  if (mutex) markers_.push_back(mutex);
  return existed;
}

void WindowsProcess::release_markers() {
  for (void* mutex : markers_) CloseHandle(mutex);
  markers_.clear();
}

void WindowsProcess::set_environment(const std::string& name, const std::optional<std::string>& value) {
  // nullopt deletes the variable.
  SetEnvironmentVariableW(win::widen(name).c_str(), value ? win::widen(*value).c_str() : nullptr);
}

void WindowsProcess::broadcast(const std::string& name) {
  // The same name gives the same message number in every process, so windows that registered it
  // recognise the broadcast; 0 means failure and nothing is posted.
  const UINT message = RegisterWindowMessageW(win::widen(name).c_str());
  if (message != 0) PostMessageW(HWND_BROADCAST, message, 0, 0);
}

ProgramStart WindowsProcess::start_program(const std::string& path, const std::vector<std::string>& arguments) {
  const std::wstring program = win::display_path(path);
  std::vector<std::wstring> wide_arguments;
  for (const auto& argument : arguments) wide_arguments.push_back(win::widen(argument));
  std::wstring line = quote_command_line(program, wide_arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // No handle is inherited; the program runs in the current folder.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                      &startup, &info)) {
    const DWORD error = GetLastError();
    // A document is opened with its application, and that is waited for.
    if (error == ERROR_BAD_EXE_FORMAT || error == ERROR_EXE_MACHINE_TYPE_MISMATCH || error == ERROR_NO_ASSOCIATION) {
      SHELLEXECUTEINFOW execute{};
      execute.cbSize = sizeof execute;
      // NOCLOSEPROCESS asks for the launched process's handle and FLAG_NO_UI suppresses error
      // dialogs; when no handle comes back the WindowsProgram holds none and its wait reports the
      // end at once.
      execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
      execute.lpVerb = L"open";
      execute.lpFile = program.c_str();
      execute.nShow = SW_SHOWNORMAL;
      if (ShellExecuteExW(&execute)) return {std::make_unique<WindowsProgram>(win::Handle(execute.hProcess)), {}};
    }
    // A failed fallback reports the CreateProcessW error.
    return {nullptr, win::error_text(error)};
  }
  // The thread handle is not needed; the process handle passes to the WindowsProgram.
  CloseHandle(info.hThread);
  return {std::make_unique<WindowsProgram>(win::Handle(info.hProcess)), {}};
}

bool WindowsProcess::open_document(const std::string& path) {
  const std::wstring file = win::display_path(path);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = L"open";
  execute.lpFile = file.c_str();
  execute.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&execute) != 0;
}

void WindowsProcess::on_termination(std::function<void()> handler) {
  termination_handler_ = std::move(handler);
  // The handler is replaced on each call, while the console hook is installed once and retried if
  // installing failed.
  if (!handler_installed_) handler_installed_ = SetConsoleCtrlHandler(console_control, TRUE) != 0;
}

void WindowsProcess::run_pending_termination() {
  // Runs only once per process object, however many signals arrive.
  if (!g_termination || handler_ran_ || !termination_handler_) return;
  handler_ran_ = true;
  termination_handler_();
}

bool WindowsProcess::termination_received() const { return g_termination; }

}  // namespace parelia::platform
