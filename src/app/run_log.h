// The log of a run: every message, question and answer, and every progress
// line, each with a time stamp, so that an unattended or failed run can be
// read afterwards.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {

// `text` with the value of every "Password=" and "PWD=" (any case, blanks
// around '=' allowed, quoted values whole) replaced by "***".
std::string mask_passwords(const std::string& text);

class RunLog {
 public:
  // An empty path keeps no log.
  RunLog(platform::FileSystem& files, platform::Clock& clock, std::string path);

  // Appends one line "YYYY-MM-DD HH:MM:SS <text>" (passwords masked, line
  // breaks inside the text become blanks). Failures to write are ignored: the log never stops
  // the installer.
  void write(const std::string& text);

  const std::string& path() const { return path_; }

 private:
  platform::FileSystem& files_;
  platform::Clock& clock_;
  std::string path_;
};

// A user interface that writes everything it shows, and every answer, to
// the run log before passing it on.
class LoggedUi : public platform::UserInterface {
 public:
  LoggedUi(platform::UserInterface& inner, RunLog& log) : inner_(inner), log_(log) {}

  bool has_display() override { return inner_.has_display(); }
  void message_box(const std::string& caption, const std::string& text,
                   platform::MessageKind kind) override;
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override;
  void hide_status() override { inner_.hide_status(); }
  void set_application_title(const std::string& title) override { inner_.set_application_title(title); }
  // The progress lines reach the log from the main window, not from here.
  void show_progress(int percent, const std::string& text) override { inner_.show_progress(percent, text); }
  void hide_progress() override { inner_.hide_progress(); }

 private:
  platform::UserInterface& inner_;
  RunLog& log_;
};

}  // namespace parelia
