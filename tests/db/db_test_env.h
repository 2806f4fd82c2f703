// What a database-service test needs around `TBKD_frm`: a fresh installer
// state, a system configuration file in a temporary folder, a scripted user
// interface and a real file system.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "state/installer_state.h"
#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "support/fake_ui.h"
#include "support/native_files.h"
#include "support/temp_dir.h"

namespace parelia::testing {

class DbTestEnv {
 public:
  // Writes section DATABAZY with `keys` into a new system configuration file
  // and points the state at it. The service runs on `connection`.
  DbTestEnv(platform::SqlConnection& connection, const std::map<std::string, std::string>& keys)
      : folder_(make_folder()) {
    std::ofstream ini(folder_ / "system.ini");
    ini << "[DATABAZY]\n";
    for (const auto& [key, value] : keys) ini << key << "=" << value << "\n";
    ini.close();
    state.config_path = (folder_ / "system.ini").string();
    bkd = std::make_unique<TBKD_frm>(ui, connection, config, files);
  }
  ~DbTestEnv() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  DbTestEnv(const DbTestEnv&) = delete;
  DbTestEnv& operator=(const DbTestEnv&) = delete;

  InstallerState state;
  NativeFileSystem files;
  FakeUi ui;
  SystemConfig config{state, files, ui};
  std::unique_ptr<TBKD_frm> bkd;

 private:
  static std::filesystem::path make_folder() {
    const std::string folder = make_temp_folder("parelia-db-");
    if (folder.empty()) throw std::runtime_error("no temporary folder");
    return folder;
  }
  std::filesystem::path folder_;
};

}  // namespace parelia::testing
