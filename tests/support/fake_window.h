// A main window that records what the logic did with it; its message loop
// runs a scripted action (for example a close request) and returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace parelia::testing {

class FakeWindow : public platform::MainWindow {
 public:
  // What the record of the window looks like after the run; shared so that
  // a test keeps it after the window itself was destroyed.
  struct Record {
    std::string caption;
    bool help_button = false;
    bool shown = false;
    bool closed = false;
    int repaints = 0;
    std::vector<std::string> loaded_pages;
  };

  explicit FakeWindow(Record& record) : record_(record) {}

  platform::MainWindowEvents* events = nullptr;
  // Runs inside run_until_closed; by default the user closes the window.
  std::function<void(FakeWindow&)> during_loop = [](FakeWindow& w) { w.close(); };

  void set_events(platform::MainWindowEvents* e) override { events = e; }
  void set_caption(const std::string& caption) override { record_.caption = caption; }
  void set_help_button(bool present) override { record_.help_button = present; }
  void show() override { record_.shown = true; }
  void bring_to_front() override {}
  void repaint() override { ++record_.repaints; }
  void load_page(const std::string& path) override { record_.loaded_pages.push_back(path); }
  void set_progress(int) override {}
  void run_until_closed() override {
    if (during_loop) during_loop(*this);
  }
  void close() override {
    if (!events || events->on_close_request()) close_now();
  }
  void close_now() override { record_.closed = true; }
  const Record& record() const { return record_; }

 private:
  Record& record_;
};

}  // namespace parelia::testing
