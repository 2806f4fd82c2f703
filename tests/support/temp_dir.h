// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes away.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include <stdlib.h>

namespace parelia::testing {

// A UTF-8 name as a path. On Windows a plain std::string would be taken in
// the ANSI code page and lose every letter beyond it.
inline std::filesystem::path utf8_path(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// A new folder "<prefix>XXXXXX" under the system's temporary folder, made
// exclusively; empty when none could be made.
inline std::string make_temp_folder(const std::string& prefix) {
#ifdef _WIN32
  // No mkdtemp: a fresh name is tried until one is made.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     (prefix + std::to_string(std::random_device{}() % 1000000) + "-" + std::to_string(++counter));
    std::error_code failed;
    if (std::filesystem::create_directory(candidate, failed)) {
      auto name = candidate.u8string();
      return std::string(name.begin(), name.end());
    }
  }
  return {};
#else
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string{};
#endif
}

class TempDir {
 public:
  TempDir() : path_(make_temp_folder("parelia-test-") + '/') {}
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, with a trailing '/'.
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  // Writes a file below the folder (creating its parents) with exact bytes.
  std::string write(std::string_view name, std::string_view bytes) const {
    std::string full = path_ + std::string(name);
    std::filesystem::create_directories(utf8_path(full).parent_path());
    std::ofstream(utf8_path(full), std::ios::binary) << bytes;
    return full;
  }
  // The bytes of a file below the folder; empty when it is missing.
  std::string read(std::string_view name) const {
    std::ifstream in(utf8_path(path_ + std::string(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(utf8_path(path_ + std::string(name))); }

 private:
  std::string path_;
};

}  // namespace parelia::testing
