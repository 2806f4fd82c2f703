// The real program copied into a folder of its own, as a user installs it
// (with its window module beside it), with a private temporary folder,
// marker folder and log.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace parelia::testing {

struct Installation {
  TempDir dir;
  std::string program = dir / "prog/instalator";
  std::string window_module = dir / "prog/parelia-window.so";
  // Variables the program is started with besides the private folders.
  std::map<std::string, std::string> extra_env;

  explicit Installation(std::map<std::string, std::string> extra = {}) : extra_env(std::move(extra)) {
    std::filesystem::create_directories(dir / "prog");
    std::filesystem::create_directories(dir / "tmp");
    std::filesystem::create_directories(dir / "run");
    std::filesystem::copy_file(PARELIA_INSTALATOR_PATH, program);
    if (*PARELIA_WINDOW_MODULE_PATH) std::filesystem::copy_file(PARELIA_WINDOW_MODULE_PATH, window_module);
  }

  std::map<std::string, std::string> env() const {
    std::map<std::string, std::string> all{
        {"TMPDIR", dir / "tmp"}, {"XDG_RUNTIME_DIR", dir / "run"}, {"PARELIA_LOG", dir / "run.log"}};
    for (const auto& [name, value] : extra_env) all[name] = value;
    return all;
  }

  ChildProcess start(const std::vector<std::string>& args = {}, const std::string& input = {}) const {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv, env(), input);
  }
};

// Started on a terminal, whatever display the test has.
inline const std::map<std::string, std::string> kOnTerminal{
    {"PARELIA_UI", "console"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
// Started with windows on the test's display.
inline const std::map<std::string, std::string> kWithWindows{{"PARELIA_UI", ""}};

}  // namespace parelia::testing
