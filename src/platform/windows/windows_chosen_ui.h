// The user interface of the program on Windows: the desktop's windows, or
// the console the program was started from while the run is a silent one.
// The silent mode may be given on the command line or by the definition
// file, so the choice is made at every call, not once at start-up.
#pragma once

#include <functional>
#include <string>

#include "platform/ui.h"

namespace parelia::platform {

class ChosenUi : public UserInterface {
 public:
  // `windows` may be null (no desktop): then everything goes to `console`.
  ChosenUi(UserInterface* windows, UserInterface& console, std::function<bool()> on_console)
      : windows_(windows), console_(console), on_console_(std::move(on_console)) {}

  bool has_display() override { return current().has_display(); }
  void message_box(const std::string& caption, const std::string& text, MessageKind kind) override {
    current().message_box(caption, text, kind);
  }
  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    return current().ask_yes_no(caption, text);
  }
  void show_status(const std::string& caption, const std::string& text) override {
    current().show_status(caption, text);
  }
  // Shown on either side, so hidden on both.
  void hide_status() override {
    if (windows_) windows_->hide_status();
    console_.hide_status();
  }
  void set_application_title(const std::string& title) override {
    if (windows_) windows_->set_application_title(title);
    console_.set_application_title(title);
  }
  void show_progress(int percent, const std::string& text) override { current().show_progress(percent, text); }
  void hide_progress() override {
    if (windows_) windows_->hide_progress();
    console_.hide_progress();
  }

 private:
  UserInterface& current() { return windows_ && !on_console_() ? *windows_ : console_; }

  UserInterface* windows_;
  UserInterface& console_;
  std::function<bool()> on_console_;
};

}  // namespace parelia::platform
