// The real file system with the temporary folder pointed at a test's folder.
#pragma once

#include <string>

#include "platform/linux/linux_files.h"

namespace parelia::testing {

class TestFiles : public platform::LinuxFileSystem {
 public:
  explicit TestFiles(std::string temp) : temp_(std::move(temp)) {}
  std::string temp_dir() override { return temp_; }

 private:
  std::string temp_;
};

}  // namespace parelia::testing
