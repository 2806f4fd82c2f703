// Driving the real program on the virtual X display: finding its windows,
// pressing keys, clicking, waiting for what it writes, and screenshots kept
// beside the test binary in the build folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "support/child_process.h"

namespace parelia::testing {

using namespace std::chrono_literals;

// The test binary stays connected to the virtual display for its whole run.
// A server started without "-noreset" resets whenever its last client leaves,
// and a program starting in that moment finds no display and falls back to
// the terminal; with this connection the last client never leaves.
class DisplayConnection {
 public:
  DisplayConnection() : display_(XOpenDisplay(nullptr)) {}
  ~DisplayConnection() {
    if (display_) XCloseDisplay(display_);
  }
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

 private:
  Display* display_;
};
inline const DisplayConnection kDisplayConnection;

inline std::string run_tool(const std::vector<std::string>& argv) {
  ChildProcess tool(argv);
  tool.wait(std::chrono::seconds(10));
  return tool.out();
}

// Waits until `ready` holds, checking every 100 ms, at most `limit`.
inline bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return ready();
}

// The id of the visible window whose title contains `name`; empty when none
// appeared within `limit`.
inline std::string find_window(const std::string& name, std::chrono::milliseconds limit = 15s) {
  std::string id;
  wait_until(
      [&] {
        const std::string out = run_tool({"xdotool", "search", "--onlyvisible", "--name", name});
        id = out.substr(0, out.find('\n'));
        return !id.empty();
      },
      limit);
  return id;
}

inline bool window_gone(const std::string& name, std::chrono::milliseconds limit = 10s) {
  return wait_until([&] { return run_tool({"xdotool", "search", "--onlyvisible", "--name", name}).empty(); },
                    limit);
}

inline void press(const std::string& window, const std::string& key) {
  run_tool({"xdotool", "windowfocus", "--sync", window});
  run_tool({"xdotool", "key", key});
}

// A left click at (x, y) inside the window, its title bar included.
inline void click_at(const std::string& window, int x, int y) {
  run_tool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y)});
  run_tool({"xdotool", "click", "1"});
}

inline int window_width(const std::string& window) {
  const std::string geometry = run_tool({"xdotool", "getwindowgeometry", "--shell", window});
  const std::size_t at = geometry.find("WIDTH=");
  return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + 6));
}

// Clicks the close button of the window's own title bar.
inline void click_close_button(const std::string& window) { click_at(window, window_width(window) - 27, 27); }

// A screenshot of the whole screen in the test's folder (the build folder);
// returns its size, 0 when it could not be taken.
inline std::uintmax_t screenshot(const std::string& name) {
  std::this_thread::sleep_for(700ms);  // let the last frame reach the screen
  const std::string path = std::filesystem::current_path() / name;
  run_tool({"import", "-window", "root", path});
  return std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
}

}  // namespace parelia::testing
