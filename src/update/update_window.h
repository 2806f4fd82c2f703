// What the online update needs of the main window. The window implements it;
// tests give a double.
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

class UpdateWindow {
 public:
  virtual ~UpdateWindow() = default;
  // Shows page `page` anew (5 is the progress page) and repaints.
  virtual void Nastav_Okno(std::uint8_t page) = 0;
  // Lets the window process its messages for `ms` milliseconds.
  virtual void wait_with_messages(std::uint64_t ms) = 0;
  // A fresh numbered package folder without the trailing separator; empty
  // when none could be made.
  virtual std::string GetTempDir(bool numbered) = 0;
  // Unpacks the package `archive` into `folder` by its list.
  virtual bool Rozbal_subory(const std::string& folder, const std::string& archive) = 0;
  // Closes the window (the close request runs; it asks nothing once the
  // application mode is 255).
  virtual void close_window() = 0;
};

}  // namespace parelia
