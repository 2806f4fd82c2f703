// What the wizard's navigation needs of the main window that hosts it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace parelia {

class WizardHost {
 public:
  virtual ~WizardHost() = default;
  // Shows page `page` (and makes it the current page).
  virtual void Nastav_Okno(std::uint8_t page) = 0;
  // Paints pending changes of the window at once.
  virtual void repaint() = 0;
  // Asks the main window to close, with its confirmation question.
  virtual void close_main_window() = 0;
  // Prepares the parameters of the chosen installation; returns the number
  // of configuration inputs. May throw when a value file cannot be read.
  virtual std::uint16_t Priprava_instal_parametrov() = 0;
  // Opens the help document when it exists.
  virtual void open_help() = 0;
  // Lets the window process its messages for `ms` milliseconds.
  virtual void wait_with_messages(std::uint64_t ms) = 0;
  // A plain message box.
  virtual void message(const std::string& text) = 0;
  // A line in the run's log.
  virtual void log(const std::string& text) = 0;
  // Runs `task` once the current window event has been handled.
  virtual void run_when_idle(std::function<void()> task) = 0;
};

}  // namespace parelia
