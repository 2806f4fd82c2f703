// The user interface on a terminal: messages on standard output as
// "[caption] text", questions answered by one line of standard input, the
// status window as one line on standard error.
#pragma once

#include <cstdio>
#include <string>

#include "platform/ui.h"

namespace parelia::platform {

class ConsoleUi : public UserInterface {
 public:
  ConsoleUi(std::FILE* in = stdin, std::FILE* out = stdout, std::FILE* err = stderr)
      : in_(in), out_(out), err_(err) {}

  bool has_display() override { return false; }
  void message_box(const std::string& caption, const std::string& text, MessageKind kind) override;
  // A line starting with a, A, y or Y is Yes; anything else or no input is No.
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override;
  void hide_status() override {}
  void set_application_title(const std::string& title) override {
    if (!title.empty()) title_ = title;
  }

 private:
  void print(const std::string& caption, const std::string& text);

  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  std::string title_ = "Inštalátor";
};

}  // namespace parelia::platform
