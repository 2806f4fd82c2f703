// The main window on Windows: a window with a fixed dialog border that holds
// the embedded browser, with a status bar and a progress bar along its
// bottom edge, and a help button in its title bar when the definition file
// names a help document.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/window.h"
#include "platform/windows/windows_browser.h"
#include "platform/windows/windows_clock.h"

namespace parelia::platform {

class WindowsMainWindow : public MainWindow {
 public:
  // nullptr when the window or its browser cannot be made; `problem` then
  // says why. Messages are pumped through `clock`.
  static std::unique_ptr<WindowsMainWindow> create(WindowsClock& clock, std::string& problem);
  ~WindowsMainWindow() override;
  WindowsMainWindow(const WindowsMainWindow&) = delete;
  WindowsMainWindow& operator=(const WindowsMainWindow&) = delete;

  HWND handle() const { return window_; }
  WindowsBrowser& browser() { return *browser_; }

  void set_events(MainWindowEvents* events) override { events_ = events; }
  void set_caption(const std::string& caption) override;
  void set_help_button(bool present) override;
  void show() override;
  void bring_to_front() override;
  void repaint() override;
  void load_page(const std::string& path) override;
  void set_progress(int percent) override;
  void run_when_idle(std::function<void()> task) override;
  void run_until_closed() override;
  void close() override;
  void close_now() override;

 private:
  explicit WindowsMainWindow(WindowsClock& clock);
  bool build(std::string& problem);
  void layout();
  void run_idle_tasks();
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  WindowsClock& clock_;
  MainWindowEvents* events_ = nullptr;
  HWND window_ = nullptr;
  HWND status_bar_ = nullptr;
  HWND progress_bar_ = nullptr;
  std::unique_ptr<WindowsBrowser> browser_;
  std::deque<std::function<void()>> idle_tasks_;
  bool closed_ = false;
};

}  // namespace parelia::platform
