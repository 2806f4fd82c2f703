// A window for the script engine that records what the engine did with it:
// progress lines, progress bar states and the pages shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "state/installer_state.h"

namespace parelia::testing {

class FakeEngineHost : public EngineHost {
 public:
  struct Bar {
    std::uint32_t position;
    std::uint32_t maximum;
    bool visible;
    bool operator==(const Bar&) const = default;
  };

  // When set, progress lines and pages update it as the main window does.
  InstallerState* state = nullptr;
  std::string system_dir = "/windows/system32/";
  std::vector<std::string> progress_lines;
  std::vector<Bar> bars;
  std::vector<int> pages;
  int runs_begun = 0;
  int runs_ended = 0;
  std::vector<std::string> log_lines;

  void progress_line(const std::string& text) override {
    progress_lines.push_back(text);
    if (state) {
      state->progress_text = text;
      state->current_page = 5;
    }
  }
  void set_progress_bar(std::uint32_t position, std::uint32_t maximum, bool visible) override {
    bars.push_back({position, maximum, visible});
  }
  void Nastav_Okno(std::uint8_t page) override {
    pages.push_back(page);
    if (state && page != 0) state->current_page = page;
  }
  std::string GetWindowsSystemDir() override { return system_dir; }
  void run_begins() override { ++runs_begun; }
  void run_ends() override { ++runs_ended; }
  void log(const std::string& text) override { log_lines.push_back(text); }
};

}  // namespace parelia::testing
