// The main window: a fixed-size window that hosts the embedded browser, with a
// status bar and a progress bar along its bottom edge.
#pragma once

#include <functional>
#include <string>

namespace parelia::platform {

// What the window reports to the logic. Called on the user-interface thread.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;
  // The user (or the program) asks to close the window.
  // Return true to let it close, false to keep it open.
  virtual bool on_close_request() = 0;
  // The help button of the title bar was pressed.
  virtual void on_help_request() = 0;
  // Every navigation of the browser before it happens, each frame load and
  // each form submission included: the address and, for a form sent with
  // method "post", its body (application/x-www-form-urlencoded, Windows-1250
  // bytes). Setting `cancel` stops the navigation.
  virtual void on_before_navigate(const std::string& url, const std::string& post_data, bool& cancel) {
    (void)url;
    (void)post_data;
    (void)cancel;
  }
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  virtual void set_events(MainWindowEvents* events) = 0;
  virtual void set_caption(const std::string& caption) = 0;
  // Adds (or removes) the help button of the title bar.
  virtual void set_help_button(bool present) = 0;
  // Shows the window centred on the desktop.
  virtual void show() = 0;
  // Restores the window when minimised and makes it the foreground window.
  virtual void bring_to_front() = 0;
  // Paints pending changes at once, also while the caller keeps the thread busy.
  virtual void repaint() = 0;
  // Shows a local HTML file in the browser.
  virtual void load_page(const std::string& path) = 0;
  // Position of the progress bar, 0 to 100.
  virtual void set_progress(int percent) = 0;

  // Runs `task` from the message loop once the current event is handled.
  virtual void run_when_idle(std::function<void()> task) { task(); }

  // Runs the message loop until the window has closed.
  virtual void run_until_closed() = 0;
  // Asks to close as the close button does (on_close_request decides).
  virtual void close() = 0;
  // Closes without asking (the close request was already accepted).
  virtual void close_now() = 0;
};

}  // namespace parelia::platform
