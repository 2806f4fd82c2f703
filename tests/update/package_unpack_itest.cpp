// Unpacking a package made by our encoders into a real folder.
#include <gtest/gtest.h>

#include "lib/unzip.h"
#include "lib/unzip_test_archives.h"
#include "lib/zip_write_archive.h"
#include "platform/linux/linux_files.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "update/package_unpack.h"

namespace parelia::testing {
namespace {

TEST(PackageUnpackReal, ImplodedPackageComesOutWholeBesideForeignAndHiddenFiles) {
  TempDir dir;
  const std::string ini = "[SETUP]\r\nNAZOV_SW=Parelia\r\n";
  const std::string program(40000, 'p');
  const std::string archive = dir.write(
      "package.zip", zip::build_archive({{"first", "install.ini\r\nprogram.exe\r\n", 0},
                                         {"install.ini", ini, 0},
                                         {"program.exe", program, 0},
                                         {"extra.txt", "not listed", 0}},
                                        zip::PackMethod::implode));
  dir.write("prln~1/foreign.dat", "already here");
  dir.write("prln~1/.hidden", "not counted");
  dir.write("prln~1/folder/inside.txt", "a folder does not count");

  platform::LinuxFileSystem files;
  FakeUi ui;
  TUnZip unzip(files, ui);
  EXPECT_TRUE(Rozbal_subory(unzip, files, dir / "prln~1", archive));
  EXPECT_EQ(dir.read("prln~1/install.ini"), ini);
  EXPECT_EQ(dir.read("prln~1/program.exe"), program);
  EXPECT_FALSE(dir.exists("prln~1/extra.txt"));
  EXPECT_TRUE(ui.texts().empty());

  // Unpacked again into the same folder it adds no file, so the count fails.
  EXPECT_FALSE(Rozbal_subory(unzip, files, dir / "prln~1", archive));
}

}  // namespace
}  // namespace parelia::testing
