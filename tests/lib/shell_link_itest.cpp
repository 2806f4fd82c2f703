// The shortcut writer against the reference reader.
#include "lib/shell_link.h"

#include <gtest/gtest.h>

#include "support/lnkinfo.h"
#include "support/temp_dir.h"

namespace parelia {
namespace {

// Each target and working-folder pair is written to the same file, which is overwritten per case.
// The reference reader must give both back byte for byte, including blanks, '&', Slovak letters
// and a backslash path.
TEST(ShellLinkWriter, LnkinfoReadsTargetAndWorkingFolder) {
  testing::TempDir dir;
  const ShellLink cases[] = {
      {"/opt/parelia/Obchod.exe", "/opt/parelia/"},
      {"/home/u/Inštalácia a&b/Obchod.exe", "/home/u/Inštalácia a&b/"},  // blank, '&', Slovak letters
      {"C:\\Parelia\\Obchod.exe", "C:\\Parelia\\"},
  };
  for (const auto& link : cases) {
    const std::string file = dir.write("link.lnk", shell_link_bytes(link));
    const testing::LnkInfo info = testing::read_lnk(file);
    // The reader's raw output is printed when it fails, so a failure shows what it rejected.
    ASSERT_TRUE(info.read) << info.output;
    EXPECT_EQ(info.local_path, link.target) << info.output;
    EXPECT_EQ(info.working_dir, link.working_dir) << info.output;
  }
}

// An empty working folder must be absent from the link, and the reader then reports it as an empty
// string.
TEST(ShellLinkWriter, WithoutWorkingFolderTheLinkHasNone) {
  testing::TempDir dir;
  const std::string file = dir.write("link.lnk", shell_link_bytes({"/opt/x", ""}));
  const testing::LnkInfo info = testing::read_lnk(file);
  ASSERT_TRUE(info.read) << info.output;
  EXPECT_EQ(info.local_path, "/opt/x");
  EXPECT_EQ(info.working_dir, "");
}

}  // namespace
}  // namespace parelia
