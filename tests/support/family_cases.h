// Tables of cases for the folder and file step families on real folders.
// Each case runs the family on a fresh folder: <dir>/prog/ is the source
// folder, <dir>/install/ the installation folder (not there at first) and
// the current folder is <dir>/cwd/, which must stay empty (a case that
// needs things in its current folder moves to another one in its setup).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/family_run.h"

namespace parelia::testing {

struct FamilyCase {
  const char* name;
  std::function<void(EngineHarness&)> setup;
  std::string keys;  // lines of section INSTAL_1; "{dir}" as in prompts
  std::deque<bool> answers;
  std::vector<std::string> prompts;  // "{dir}" stands for the test's folder
  bool goes_on;
  std::function<void(EngineHarness&)> check;
};

inline std::string expand(const EngineHarness& h, std::string text) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, h.dir.path());
  return text;
}

inline mode_t mode_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

inline void read_only(const std::string& path) { ::chmod(path.c_str(), 0444); }

inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs every case of a family's table. Every prompt sets the failure flag,
// so the flag is expected exactly when a prompt is.
inline void run_cases(std::unique_ptr<StepFamily> (*make)(), const std::vector<FamilyCase>& cases) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    fs::create_directories(h.dir / "cwd");
    fs::create_directories(h.dir / "prog");
    fs::current_path(h.dir / "cwd");
    if (c.setup) c.setup(h);
    auto family = make();
    auto outcome = run_family(h, *family, expand(h, c.keys), c.answers);
    std::vector<std::string> prompts;
    for (const auto& p : c.prompts) prompts.push_back(expand(h, p));
    EXPECT_EQ(outcome.prompts, prompts);
    EXPECT_EQ(outcome.goes_on, c.goes_on);
    EXPECT_EQ(outcome.failed, !prompts.empty());
    if (c.check) c.check(h);
    EXPECT_TRUE(fs::is_empty(h.dir / "cwd")) << "something was made in the current folder";
    fs::current_path(previous);
  }
}

}  // namespace parelia::testing
