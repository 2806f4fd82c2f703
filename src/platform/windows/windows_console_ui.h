// The user interface of the silent mode on Windows: messages on standard
// output as "[caption] text", questions answered by one line of standard
// input, the status line on standard error and, when standard error is a
// console, a progress bar of one line there, redrawn in place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui.h"

namespace parelia::platform {

// Connects the program (a window program, so that the wizard modes open no
// console window) to the console of the program that started it, for the
// handles that were not redirected. Returns true when a console was found.
//
// Why a window program that attaches rather than a console program that
// frees its console: a console program started from Explorer or a shortcut
// always gets a console window of its own, which would flash up before
// every wizard; a window program never does, and the silent mode, started
// from a command prompt or a script, writes to that prompt's console or to
// the handles it was given. (From an interactive prompt, "start /wait"
// makes the prompt wait for the installer.)
bool attach_parent_console();

class WindowsConsoleUi : public UserInterface {
 public:
  WindowsConsoleUi();

  // Called while a question waits for its answer.
  void set_pump(std::function<void()> pump) { pump_ = std::move(pump); }
  // Makes the question that waits give up with No (a termination).
  void cancel_question() { cancelled_ = true; }

  // Writes `text` as it is to standard output (the help text).
  void print_text(const std::string& text) { write(out_, text); }
  // Writes `text` as it is to standard error (a usage error).
  void print_error(const std::string& text) { write(err_, text); }

  bool has_display() override { return false; }
  void message_box(const std::string& caption, const std::string& text, MessageKind kind) override;
  // A line starting with a, A, y or Y is Yes; anything else or no input is No.
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override;
  void hide_status() override {}
  void set_application_title(const std::string& title) override {
    if (!title.empty()) title_ = title;
  }
  void show_progress(int percent, const std::string& text) override;
  void hide_progress() override;

 private:
  // UTF-16 to a console, UTF-8 bytes to a file or a pipe.
  void write(HANDLE handle, const std::string& text);
  void print(const std::string& caption, const std::string& text);
  void clear_progress();
  void draw_progress();
  bool read_line(std::string& line);
  bool read_byte(char& c);

  HANDLE in_;
  HANDLE out_;
  HANDLE err_;
  bool err_is_console_ = false;
  std::string title_ = "Inštalátor";
  std::function<void()> pump_;
  bool cancelled_ = false;
  bool blocking_pipe_ = false;
  bool progress_active_ = false;
  bool progress_drawn_ = false;
  int progress_percent_ = 0;
  std::string progress_text_;
};

}  // namespace parelia::platform
