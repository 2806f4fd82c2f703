// The user interface on the Windows desktop: modal message boxes, the
// Yes/No question with the buttons "Áno" and "Nie", and the status window.
// Button captions and the default title come through the language texts.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/ui.h"

namespace parelia::platform {

class WindowsUi : public UserInterface {
 public:
  // nullptr when no window can be made (no desktop: a service, or Wine
  // without a display); the program then runs on the console.
  static std::unique_ptr<WindowsUi> create();
  ~WindowsUi() override;
  WindowsUi(const WindowsUi&) = delete;
  WindowsUi& operator=(const WindowsUi&) = delete;

  // The main window: message boxes are owned by it (modal to it) and the
  // status window is centred over it while it is shown. Null for none.
  void set_owner(HWND owner);

  bool has_display() override { return true; }
  void message_box(const std::string& caption, const std::string& text, MessageKind kind) override;
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override;
  void hide_status() override;
  void set_application_title(const std::string& title) override;

  HWND status_window() const { return status_window_; }

  // Paints what is pending at once, also while the caller keeps the thread busy.
  static void flush_painting();

 private:
  explicit WindowsUi(HWND status_window);
  // A system message box whose buttons carry our texts; returns its result.
  int show_box(const std::string& caption, const std::string& text, UINT type);
  void apply_dpi();
  static LRESULT CALLBACK status_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND owner_ = nullptr;
  HWND status_window_ = nullptr;
  HWND status_label_ = nullptr;
  HFONT font_ = nullptr;
  std::string title_;
};

}  // namespace parelia::platform
