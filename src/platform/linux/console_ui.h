// The user interface on a terminal: messages on standard output as
// "[caption] text", questions answered by one line of standard input, the
// status window as one line on standard error, and, when standard error is
// a terminal, a progress bar of one line there, redrawn in place.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/ui.h"

namespace parelia::platform {

class ConsoleUi : public UserInterface {
 public:
  ConsoleUi(std::FILE* in = stdin, std::FILE* out = stdout, std::FILE* err = stderr);

  // Called while a question waits for its answer, so that signals and
  // other events are still handled.
  void set_pump(std::function<void()> pump) { pump_ = std::move(pump); }
  // Makes the question that waits give up with No (a termination).
  void cancel_question() { cancelled_ = true; }

  bool has_display() override { return false; }
  void message_box(const std::string& caption, const std::string& text, MessageKind kind) override;
  // A line starting with a, A, y or Y is Yes; anything else or no input is No.
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override;
  void hide_status() override {}
  void set_application_title(const std::string& title) override {
    if (!title.empty()) title_ = title;
  }
  // Left out when standard error is not a terminal (a log or a pipe).
  void show_progress(int percent, const std::string& text) override;
  void hide_progress() override;

 private:
  void print(const std::string& caption, const std::string& text);
  // The progress line: cleared before other output, drawn again after it.
  void clear_progress();
  void draw_progress();
  // Reads one line of input; false at the end of input or when cancelled.
  bool read_line(std::string& line);

  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  std::string title_ = "Inštalátor";
  std::function<void()> pump_;
  bool cancelled_ = false;
  bool err_is_terminal_ = false;
  bool progress_active_ = false;  // a run shows progress
  bool progress_drawn_ = false;   // the line is on the screen now
  int progress_percent_ = 0;
  std::string progress_text_;
};

}  // namespace parelia::platform
