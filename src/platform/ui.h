// User interface services: message boxes, the Yes/No question and the status
// window. A GTK backend serves a desktop; a console backend serves a terminal.
#pragma once

#include <string>

namespace parelia::platform {

enum class MessageKind {
  plain,        // the text alone, an OK button
  information,  // information icon, OK
  warning,      // warning icon, OK
  error,        // error icon, OK
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // True when windows can be shown (a display is present).
  virtual bool has_display() = 0;

  // Shows a modal message with one OK button ("OK") and returns when it is
  // dismissed. An empty caption uses the application title.
  virtual void message_box(const std::string& caption, const std::string& text,
                           MessageKind kind = MessageKind::plain) = 0;
  // Asks a modal question with the buttons "Áno" and "Nie".
  // Returns true for "Áno"; false for "Nie" or when the question is dismissed.
  virtual bool ask_yes_no(const std::string& caption, const std::string& text) = 0;

  // The status window: a caption and one line of text, always on top,
  // centred over the main window, painted before the call returns.
  virtual void show_status(const std::string& caption, const std::string& text) = 0;
  // Hides the status window; harmless when it is hidden.
  virtual void hide_status() = 0;

  // The application title used where no caption is given.
  virtual void set_application_title(const std::string& title) = 0;

  // A progress display of its own for an interface without a window (the
  // terminal): `percent` (0 to 100) of the work and the current progress
  // text, redrawn in place. A window has its own progress bar, so by default
  // nothing is shown.
  virtual void show_progress(int percent, const std::string& text) {
    (void)percent;
    (void)text;
  }
  // Removes that display; harmless when none is shown.
  virtual void hide_progress() {}
};

}  // namespace parelia::platform
