// `instalator 111` deleting and copying folders whose entries are named
// like paths, on a mapped drive where ".." is resolved by name: a name read
// from the disk is only ever a name.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/installation.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

// Entry names here hold backslashes and .., which on this system are plain characters, while the
// mapped drive resolves .. in Windows paths by name; the run must copy and delete such entries as
// names, and treat Shared, a link to c/Elsewhere, as a link.
TEST(SilentWalk, NamesLikePathsAndLinksStayInsideTheTree) {
  Installation inst{kOnTerminal};
  const std::string d = inst.dir.path();
  inst.extra_env["PARELIA_DRIVE_C"] = d + "c";
  inst.extra_env["PARELIA_SYSTEM_DIR"] = d + "system";
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n"
                 "[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=C:\\Parelia\\\r\nVERZIA=2\r\n"
                 "SHOW_CC=1\r\nCESTA_CONFIG=C:\\Parelia\\config.ini\r\n"
                 "ADRCOPY=1\r\nAC_ZDROJ_1=files\\\r\nAC_CIEL_CI_1=Data\r\n"
                 "ADRDEL=2\r\nAD_CESTA_CI_1=Temp\r\nAD_CESTA_CI_2=Shared\\.\r\n");
  inst.dir.write("prog/files/a\\..\\..\\b.txt", "copied");
  inst.dir.write("c/Parelia/config.ini", "[UPDATE]\r\n");
  inst.dir.write("c/Important/keep.txt", "k");
  // The forward slash makes a folder literally named x\..\..\..\Important holding f.txt; deleting
  // Temp must remove it without touching c/Important.
  inst.dir.write("c/Parelia/Temp/x\\..\\..\\..\\Important/f.txt", "f");
  inst.dir.write("c/Parelia/Temp/plain.txt", "p");
  inst.dir.write("c/Elsewhere/keep.txt", "k");
  fs::create_directory_symlink(d + "c/Elsewhere", d + "c/Parelia/Shared");

  ChildProcess run = inst.start({"111"});
  ASSERT_EQ(run.wait(std::chrono::seconds(60)), 0) << run.out() << run.err();
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(inst.dir.read("c/Parelia/Data/a\\..\\..\\b.txt"), "copied");
  EXPECT_FALSE(fs::exists(d + "c/b.txt"));
  EXPECT_FALSE(fs::exists(d + "c/Parelia/Temp"));
  EXPECT_EQ(inst.dir.read("c/Important/keep.txt"), "k");
  // Deleting Shared\. removes the link itself, while the folder it pointed to keeps its file.
  EXPECT_FALSE(fs::is_symlink(d + "c/Parelia/Shared"));
  EXPECT_EQ(inst.dir.read("c/Elsewhere/keep.txt"), "k");
}

}  // namespace
}  // namespace parelia::testing
