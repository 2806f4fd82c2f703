// Unpacking a package made by our encoders into a real folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Archives made on the system carry no permissions: what begins as a
// program (an ELF header, a "#!" line) may be run by its owner once
// unpacked, everything else stays a plain file. Small entries and entries
// larger than one output block, stored and compressed alike.
TEST(PackageUnpackReal, ProgramsComeOutRunnableByTheirOwner) {
  const std::string large_program = "\x7f" "ELF" + std::string(20000, '\x02');
  const std::vector<std::pair<std::string, std::string>> entries{
      {"program", large_program},    {"setup.sh", "#!/bin/sh\necho ok\n"},
      {"short.sh", "#!"},            {"readme.txt", "text, then #!"},
      {"almost", "\x7f" "EL"},        {"empty", ""},
      {"text.dat", std::string(20000, '#')}};
  for (const auto method : {zip::PackMethod::stored, zip::PackMethod::implode}) {
    TempDir dir;
    std::string list;
    std::vector<zip::ArchiveMember> archive_entries;
    for (const auto& [name, bytes] : entries) {
      list += name + "\r\n";
      archive_entries.push_back({name, bytes, 0});
    }
    archive_entries.insert(archive_entries.begin(), {"first", list, 0});
    const std::string archive = dir.write("package.zip", zip::build_archive(archive_entries, method));
    platform::LinuxFileSystem files;
    FakeUi ui;
    TUnZip unzip(files, ui);
    ASSERT_TRUE(Rozbal_subory(unzip, files, dir / "prln~1", archive));
    for (const auto& [name, bytes] : entries) {
      struct stat st {};
      ASSERT_EQ(::stat((dir / "prln~1/" + name).c_str(), &st), 0) << name;
      const bool program = name == "program" || name == "setup.sh" || name == "short.sh";
      EXPECT_EQ((st.st_mode & S_IXUSR) != 0, program) << name;
      EXPECT_EQ(st.st_mode & (S_IXGRP | S_IXOTH), 0u) << name;
      EXPECT_EQ(dir.read("prln~1/" + name), bytes) << name;
    }
  }
}

}  // namespace
}  // namespace parelia::testing
