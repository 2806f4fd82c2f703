// Where the wizard's pages are drawn and which page a program shows now, read
// from the page files it writes into its temporary folder.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace parelia::testing {

// Where the welcome page's "Pokračuj" is drawn, inside the window.
constexpr int kWelcomeContinueX = 442;
constexpr int kWelcomeContinueY = 367;
// An empty spot at the top left of the page frame: a click there puts the
// keyboard into the page without pressing anything.
constexpr int kPageCornerX = 150;
constexpr int kPageCornerY = 60;

// The page frame, wherever in <dir>/tmp the workspace keeps it.
inline std::string page_file(const TempDir& dir) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir / "tmp", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().starts_with("instalt.lk~"))
      return dir.read(std::filesystem::relative(it->path(), dir.path()).string());
  }
  return {};
}

inline bool shows(const TempDir& dir, int page) {
  return page_file(dir).find("http://i" + std::to_string(page) + "/") != std::string::npos;
}

}  // namespace parelia::testing
