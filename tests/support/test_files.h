// The real file system with the temporary and system folders pointed into
// a test's folder.
#pragma once

#include <string>

#include "support/native_files.h"

namespace parelia::testing {

class TestFiles : public NativeFileSystem {
 public:
  explicit TestFiles(std::string temp) : temp_(std::move(temp)) {}
  std::string temp_dir() override { return temp_; }
  // Kept inside the test's folder as well.
  std::string system_dir() override {
    create_dirs(temp_ + "system");
    return temp_ + "system/";
  }

 private:
  std::string temp_;
};

}  // namespace parelia::testing
