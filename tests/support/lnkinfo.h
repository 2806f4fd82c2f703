// Reads a shortcut file with the reference reader `lnkinfo` and returns the
// fields a test checks.
#pragma once

#include <sstream>
#include <string>

#include "support/child_process.h"

namespace parelia::testing {

struct LnkInfo {
  bool read = false;  // lnkinfo accepted the file
  std::string local_path;
  std::string working_dir;
  std::string output;  // everything it printed, for failure messages
};

inline LnkInfo read_lnk(const std::string& path) {
  ChildProcess reader({"lnkinfo", path});
  LnkInfo info;
  info.read = reader.wait() == 0;
  info.output = reader.out() + reader.err();
  std::istringstream lines(reader.out());
  std::string line;
  auto field = [&line](const char* name, std::string& into) {
    const std::size_t at = line.find(name);
    const std::size_t colon = line.find(": ");
    if (at != std::string::npos && colon != std::string::npos && at < colon) into = line.substr(colon + 2);
  };
  while (std::getline(lines, line)) {
    field("Local path", info.local_path);
    field("Working directory", info.working_dir);
  }
  return info;
}

}  // namespace parelia::testing
