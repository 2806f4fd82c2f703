// What the Windows backend tests share: a fresh folder under %TEMP% and the
// peers that windows/with-peers started on 127.0.0.1.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows/win_text.h"

namespace parelia::testing {

// A folder of its own under %TEMP%, with a trailing '\', removed at the end.
class WinTempDir {
 public:
  WinTempDir() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
      const std::wstring candidate = std::wstring(base) + L"parelia-wintest-" + std::to_wstring(GetCurrentProcessId()) +
                                     L"-" + std::to_wstring(++counter);
      if (CreateDirectoryW(candidate.c_str(), nullptr)) path_ = platform::win::narrow(candidate) + "\\";
    }
  }
  ~WinTempDir() { remove_tree(platform::win::api_path(path_)); }
  WinTempDir(const WinTempDir&) = delete;
  WinTempDir& operator=(const WinTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  // Removes a tree without following reparse points.
  static void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
          remove_tree(full);
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveDirectoryW(full.c_str());
        else
          DeleteFileW(full.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::string path_;
};

// An environment variable set by with-peers; the test is skipped without it.
inline std::string peer_setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Declares NAME_port, the port of the peer PARELIA_TEST_NAME_PORT; the test
// is skipped when with-peers did not start it.
#define REQUIRE_PEER(name)                                                                     \
  const std::string name##_port = ::parelia::testing::peer_setting("PARELIA_TEST_" #name "_PORT"); \
  if (name##_port.empty()) GTEST_SKIP() << "run through tests/windows/with-peers"

// The text of a file the Linux side wrote (a peer's journal).
inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines a peer adds to its journal (named by an environment variable
// of with-peers) from now on: the peers serve every test of the run.
class JournalFromNow {
 public:
  explicit JournalFromNow(const char* variable) : path_(peer_setting(variable)), start_(read_text(path_).size()) {}
  std::string text() const { return read_text(path_).substr(start_); }
  // How many lines are exactly `line`.
  std::size_t count(const std::string& line) const {
    const std::string journal = "\n" + text();
    std::size_t count = 0;
    for (std::size_t at = 0; (at = journal.find("\n" + line + "\n", at)) != std::string::npos; ++at) ++count;
    return count;
  }

 private:
  std::string path_;
  std::size_t start_;
};

}  // namespace parelia::testing
