/*
 * Shows the program's messages, questions and progress bar on the console or on redirected
 * standard handles, and falls back to system message boxes when no output handle is usable.
 * Console handles receive UTF-16 through WriteConsoleW, and other handles receive UTF-8 bytes.
 * Anything printed first clears the progress line and then redraws it, guided by progress_drawn_
 * and progress_active_. Reads wait in short steps and run pump_ between them, so the window
 * message loop keeps going while an answer is awaited.
 */
#include "platform/windows/windows_console_ui.h"

#include <algorithm>

#include "lib/console_progress.h"
#include "lib/terminal_text.h"
#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// GetFileType reports FILE_TYPE_UNKNOWN for a handle it cannot classify, and such a handle is
// treated here as absent.
bool usable(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN; }

int console_columns(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  // The visible window's width, with inclusive edges: Left 0 and Right 119 give 120; it is 80 when
  // the handle is not a console.
  if (GetConsoleScreenBufferInfo(handle, &info)) return info.srWindow.Right - info.srWindow.Left + 1;
  return 80;
}

}  // namespace

bool attach_parent_console() {
  const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  bool missing = false;
  for (DWORD id : ids) missing = missing || !usable(GetStdHandle(id));
  if (!missing) return true;
  // Fails when the parent process has no console, and then nothing is changed.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  // Only what was not redirected goes to the console.
  for (DWORD id : ids) {
    if (usable(GetStdHandle(id))) continue;
    const bool input = id == STD_INPUT_HANDLE;
    // CONIN$ and CONOUT$ name the attached console's input and screen buffer.
    HANDLE handle = CreateFileW(input ? L"CONIN$" : L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) SetStdHandle(id, handle);
  }
  return true;
}

// The handles are read here, so attach_parent_console must run first for them to reach the
// console.
WindowsConsoleUi::WindowsConsoleUi()
    : in_(GetStdHandle(STD_INPUT_HANDLE)),
      out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      err_(GetStdHandle(STD_ERROR_HANDLE)),
      err_is_console_(is_console(err_)) {}

void WindowsConsoleUi::write(HANDLE handle, const std::string& text) {
  if (!usable(handle)) return;
  DWORD done = 0;
  if (is_console(handle)) {
    const std::wstring wide = win::widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
    return;
  }
  // Bytes go out as they are, so a file or pipe receives UTF-8.
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

void WindowsConsoleUi::print(const std::string& caption, const std::string& text) {
  clear_progress();
  // An empty caption falls back to the application title.
  write(out_, "[" + terminal_text(caption.empty() ? title_ : caption) + "] " + terminal_text(text) + "\r\n");
}

void WindowsConsoleUi::message_box(const std::string& caption, const std::string& text, MessageKind kind) {
  if (!usable(out_)) {
    // Started without a console (from Explorer): the system's own box.
    const UINT icon = kind == MessageKind::error     ? MB_ICONERROR
                      : kind == MessageKind::warning ? MB_ICONWARNING
                      : kind == MessageKind::information ? MB_ICONINFORMATION
                                                         : 0;
    MessageBoxW(nullptr, win::widen(text).c_str(), win::widen(caption.empty() ? title_ : caption).c_str(),
                MB_OK | icon | MB_TASKMODAL);
    return;
  }
  print(caption, text);
  draw_progress();
}

bool WindowsConsoleUi::read_byte(char& c) {
  for (;;) {
    if (cancelled_ || !usable(in_)) return false;
    // A pipe is polled, so that the pump runs while the answer is awaited.
    if (GetFileType(in_) == FILE_TYPE_PIPE && !blocking_pipe_) {
      DWORD available = 0;
      if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr)) {
        // A closed pipe ends the input; a pipe that cannot be peeked at (a
        // host pipe under Wine) is read as it comes.
        if (GetLastError() == ERROR_BROKEN_PIPE) return false;
        blocking_pipe_ = true;
        continue;
      }
      if (available == 0) {
        // Without a pump, the loop sleeps 20 ms between peeks.
        if (pump_) pump_(); else Sleep(20);
        continue;
      }
    }
    DWORD got = 0;
    // One byte per call, so nothing past the line is taken from the pipe.
    return ReadFile(in_, &c, 1, &got, nullptr) && got == 1;
  }
}

bool WindowsConsoleUi::read_line(std::string& line) {
  cancelled_ = false;
  if (is_console(in_)) {
    // Waits in 50 ms steps with the pump run between them, so a cancelled_ set during the pump
    // ends the wait.
    while (WaitForSingleObject(in_, 50) == WAIT_TIMEOUT) {
      if (pump_) pump_();
      if (cancelled_) return false;
    }
    wchar_t buffer[512];
    DWORD got = 0;
    // At most 511 characters are read in one call.
    if (!ReadConsoleW(in_, buffer, 511, &got, nullptr) || got == 0) return false;
    std::wstring wide(buffer, got);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) wide.pop_back();
    line = win::narrow(wide);
    return true;
  }
  char c;
  while (read_byte(c)) {
    if (c == '\n') return true;
    if (c != '\r') line += c;
  }
  // Input that ends without a newline still yields its last line.
  return !line.empty();
}

bool WindowsConsoleUi::ask_yes_no(const std::string& caption, const std::string& text) {
  if (!usable(in_) || !usable(out_))
    return MessageBoxW(nullptr, win::widen(text).c_str(), win::widen(caption.empty() ? title_ : caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
  print(caption, text);
  std::string line;
  const bool answered = read_line(line);
  draw_progress();
  // No answer, or an empty line, counts as no.
  if (!answered || line.empty()) return false;
  const char c = line[0];
  // Only the first character decides: a, A, y or Y mean yes.
  return c == 'a' || c == 'A' || c == 'y' || c == 'Y';
}

void WindowsConsoleUi::show_status(const std::string& caption, const std::string& text) {
  clear_progress();
  write(err_, "[" + terminal_text(caption) + "] " + terminal_text(text) + "\r\n");
  draw_progress();
}

void WindowsConsoleUi::show_progress(int percent, const std::string& text) {
  // A redirected error stream gets no bar, only status lines.
  if (!err_is_console_) return;
  progress_active_ = true;
  // Clamped to the 0 to 100 range: -5 draws 0 and 130 draws 100.
  progress_percent_ = std::clamp(percent, 0, 100);
  progress_text_ = terminal_text(text);
  draw_progress();
}

void WindowsConsoleUi::hide_progress() {
  clear_progress();
  progress_active_ = false;
}

void WindowsConsoleUi::clear_progress() {
  if (!progress_drawn_) return;
  const int columns = console_columns(err_);
  // Blanks one column less than the width, between two carriage returns: 120 columns give 119
  // spaces.
  write(err_, "\r" + std::string(static_cast<std::size_t>(std::max(0, columns - 1)), ' ') + "\r");
  progress_drawn_ = false;
}

void WindowsConsoleUi::draw_progress() {
  if (!progress_active_) return;
  // Starts with a carriage return, so each draw overwrites the previous bar.
  const std::string line = "\r" + console_progress_line(progress_percent_, progress_text_, console_columns(err_));
  write(err_, line);
  progress_drawn_ = true;
}

}  // namespace parelia::platform
