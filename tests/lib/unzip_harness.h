// A TUnZip over an in-memory file system whose messages are collected.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/unzip.h"
#include "support/fake_ui.h"
#include "unzip_memory_files.h"

namespace parelia::testing {

class UnZipHarness : public ::testing::Test {
 protected:
  static constexpr const char* kArchive = "/pkg/a.zip";

  UnZipHarness() {
    unzip.OnError = [this](TUnZip&, const std::string& m) { messages.push_back(m); };
  }

  // Puts `archive` at kArchive and extracts it into /out with `masks`.
  bool extract(const std::string& archive, std::vector<std::string> masks = {}) {
    files.add_file(kArchive, archive);
    unzip.ArcName = kArchive;
    unzip.ExtrPath = "/out";
    unzip.Files = std::move(masks);
    return unzip.Extract();
  }
  std::optional<std::string> extracted(const std::string& name) {
    return files.read_file("/out/" + name);
  }

  MemoryFiles files;
  FakeUi ui;
  TUnZip unzip{files, ui};
  std::vector<std::string> messages;
};

}  // namespace parelia::testing
