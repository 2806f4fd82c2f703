// What the script engine needs of the window that runs it. The main window
// implements it; tests use a double that records every call.
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

class EngineHost {
 public:
  virtual ~EngineHost() = default;
  // A progress line: `text` replaces the progress text, the progress page is
  // shown and painted, then the window pumps messages for 1500 ms.
  virtual void progress_line(const std::string& text) = 0;
  // The progress bar of the window: `position` of `maximum` (both 16-bit in
  // the script's terms). `visible` false hides it.
  virtual void set_progress_bar(std::uint32_t position, std::uint32_t maximum, bool visible) = 0;
  // Shows wizard page `page` (also sets current_page).
  virtual void Nastav_Okno(std::uint8_t page) = 0;
  // The folder that stands for the Windows system folder, with a trailing
  // separator.
  virtual std::string GetWindowsSystemDir() = 0;
  // A run starts and ends (the end also when the run ends on an error), so
  // that the window holds back wizard presses and closing meanwhile.
  virtual void run_begins() {}
  virtual void run_ends() {}
  // A line in the run's log only: why a run ended that shows nothing else.
  virtual void log(const std::string& text) { (void)text; }
};

}  // namespace parelia
