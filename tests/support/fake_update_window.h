// The main window as the online update sees it: records every page shown
// with the progress text of that moment, makes real numbered folders in a
// test's folder, unpacks with the real package routine, and remembers a close.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/unzip.h"
#include "platform/files.h"
#include "state/installer_state.h"
#include "update/package_unpack.h"
#include "update/update_window.h"

namespace parelia::testing {

class FakeUpdateWindow : public UpdateWindow {
 public:
  FakeUpdateWindow(InstallerState& state, platform::FileSystem& files, platform::UserInterface& ui,
                   std::string temp = {})
      : state_(state), files_(files), unzip_(files, ui), temp_(std::move(temp)) {}

  struct Shown {
    int page;
    std::string progress_text;
  };
  std::vector<Shown> shown;
  std::vector<std::uint64_t> waits;
  std::vector<std::string> numbered_folders;
  bool closed = false;
  std::function<void()> on_show;  // runs after every page shown

  void Nastav_Okno(std::uint8_t page) override {
    shown.push_back({page, state_.progress_text});
    if (on_show) on_show();
  }
  void wait_with_messages(std::uint64_t ms) override { waits.push_back(ms); }
  std::string GetTempDir(bool numbered) override {
    if (!numbered) return temp_;
    for (int m = 1; m <= 255; ++m) {
      const std::string folder = temp_ + "prln~" + std::to_string(m);
      if (files_.create_dir(folder)) {
        numbered_folders.push_back(folder);
        return folder;
      }
    }
    return {};
  }
  bool Rozbal_subory(const std::string& folder, const std::string& archive) override {
    return parelia::Rozbal_subory(unzip_, files_, folder, archive);
  }
  void close_window() override { closed = true; }

 private:
  InstallerState& state_;
  platform::FileSystem& files_;
  TUnZip unzip_;
  std::string temp_;
};

}  // namespace parelia::testing
