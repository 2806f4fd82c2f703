// The temporary workspace: page-file numbers, package folders, clean-up.
#include "app/workspace.h"

#include <gtest/gtest.h>

#include "support/app_harness.h"

namespace parelia {
namespace {

using namespace parelia::testing;

// Two reservations in the same folder get "1" and then "2". The first one writes the marker
// instalt.lk~1 with a one-line HTML body. The state's temp_dir records the folder the number was
// taken in.
TEST(Workspace, RunsOneAfterTheOtherTakeTheNextNumber) {
  TempDir dir;
  TestFiles files(dir.path());
  InstallerState first, second;
  ASSERT_TRUE(reserve_page_file_number(files, first));
  ASSERT_TRUE(reserve_page_file_number(files, second));
  EXPECT_EQ(first.page_file_number, "1");
  EXPECT_EQ(second.page_file_number, "2");
  EXPECT_EQ(dir.read("instalt.lk~1"), "<HTML> </HTML>\r\n");
  EXPECT_EQ(first.temp_dir, dir.path());

  // Only "*.lk~N" blocks number N: "x.lk~12" leaves 1 free once the first run is gone.
  clean_workspace(files, first);
  dir.write("x.lk~12", "");
  // The marker of the second run is still present, yet the third reservation gets "1" again.
  InstallerState third;
  ASSERT_TRUE(reserve_page_file_number(files, third));
  EXPECT_EQ(third.page_file_number, "1");
}

// Every number from 1 to 255 is held by an instalr.lk~N file. The reservation then deletes
// left-over files once and tries again, which gives "1". The removed list covers a foreign *.lk~N
// file and tilde names ending in .hlp, .GID or .lng. The kept list covers a name without a tilde,
// a hidden file, a folder and the .hlpx extension.
TEST(Workspace, AllNumbersTakenCleansTheLeftOversOnce) {
  TempDir dir;
  TestFiles files(dir.path());
  for (int n = 1; n <= 255; ++n) dir.write("instalr.lk~" + std::to_string(n), "");
  const char* removed[] = {"old.lk~999", "a~b.hlp", "a~b.GID", "x~y.lng", "x~~y.lng"};
  const char* kept[] = {"keep.txt", "plain.lng", ".hidden.lk~3", "folder.lk~7/inside", "a~b.hlpx"};
  for (const char* name : removed) dir.write(name, "x");
  for (const char* name : kept) dir.write(name, "x");
  InstallerState state;
  ASSERT_TRUE(reserve_page_file_number(files, state));
  EXPECT_EQ(state.page_file_number, "1");
  for (const char* name : removed) EXPECT_FALSE(dir.exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(dir.exists(name)) << name;
  // Removing instalr.lk~200 shows that the clean-up covers the whole numbered range, not only the
  // file that freed number 1.
  EXPECT_FALSE(dir.exists("instalr.lk~200"));
}

// A folder that does not exist cannot receive the marker file, so the reservation fails and
// page_file_number stays empty.
TEST(Workspace, NoNumberWhenTheFolderCannotBeWritten) {
  TempDir dir;
  TestFiles files(dir / "missing/");
  InstallerState state;
  EXPECT_FALSE(reserve_page_file_number(files, state));
  EXPECT_EQ(state.page_file_number, "");
}

// GetTempDir(false) returns the tmp folder with a trailing slash. GetTempDir(true) creates prln~N
// with the next free N and returns it without a slash.
TEST(Workspace, NumberedPackageFoldersAndDestruction) {
  AppHarness app;
  app.definition("[SETUP]\r\nINST_MOD=11\r\n");
  auto window = app.main_window();
  ASSERT_TRUE(window->Inicializacia());
  EXPECT_EQ(window->GetTempDir(false), app.dir / "tmp/");
  const std::string first = window->GetTempDir(true);
  EXPECT_EQ(first, app.dir / "tmp/prln~1");
  EXPECT_EQ(window->GetTempDir(true), app.dir / "tmp/prln~2");
  EXPECT_EQ(window->GetWindowsSystemDir().back(), '/');
  // Whatever already stands under a number is passed over, a planted link too.
  std::filesystem::create_directory_symlink(app.dir / "elsewhere", app.dir / "tmp/prln~3");
  // Number 3 is held only by the planted link, so the next folder is prln~4.
  EXPECT_EQ(window->GetTempDir(true), app.dir / "tmp/prln~4");

  app.state.package_dir = first + "/";
  app.dir.write("tmp/prln~1/install.ini", "x");
  app.dir.write("tmp/prln~1/data.bin", "x");
  app.dir.write("tmp/instalo.lk~" + app.state.page_file_number, "x");
  app.dir.write("tmp/other.lk~9", "x");
  // FormDestroy removes package_dir with its files and this run's instalt/instalo markers, and
  // closes the definition file. It keeps prln~2 and other.lk~9, whose number is not this run's.
  window->FormDestroy();
  EXPECT_FALSE(app.dir.exists("tmp/prln~1"));
  EXPECT_TRUE(app.dir.exists("tmp/prln~2"));
  EXPECT_FALSE(app.dir.exists("tmp/instalt.lk~1"));
  EXPECT_FALSE(app.dir.exists("tmp/instalo.lk~1"));
  EXPECT_TRUE(app.dir.exists("tmp/other.lk~9"));
  EXPECT_FALSE(app.state.definition_file_open);

  // A package folder holding a subfolder stays, its files are gone.
  app.dir.write("tmp/prln~2/f.txt", "x");
  app.dir.write("tmp/prln~2/sub/g.txt", "x");
  app.state.package_dir = app.dir / "tmp/prln~2/";
  // This second teardown shows that a package folder with a subfolder loses only its top-level
  // files.
  window->FormDestroy();
  EXPECT_FALSE(app.dir.exists("tmp/prln~2/f.txt"));
  EXPECT_TRUE(app.dir.exists("tmp/prln~2/sub/g.txt"));
}

}  // namespace
}  // namespace parelia
