// The page builder on real files: Windows-1250 bytes, the frameset written
// once, the picture chosen for the page, files only the user may read, and
// a link planted in the temporary folder never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "lib/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "wizard/wizard_page_builder.h"

namespace parelia {
namespace {

using testing::TempDir;
using testing::TestFiles;

struct Builder {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  InstallerState state;
  WizardPageBuilder pages{state, files};
  Builder() {
    dir.write("tmp/.keep", "");
    state.temp_dir = dir / "tmp/";
    state.page_file_number = "3";
    state.installer_dir = dir / "prog/";
  }
  std::string read(const std::string& name) { return dir.read("tmp/" + name); }
};

int mode_of(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(WizardPageBuilder, WritesTheThreeFilesPrivatelyInWindows1250) {
  Builder b;
  b.state.software_name = "Inštalácia";
  b.state.sql_password = "tajné";
  b.state.show_sql = 2;
  b.state.current_page = 3;
  // With file number "3", page 1 returns the frameset path, tmp/instalr.lk~3; the two frames it
  // names share the same ".lk~3" suffix.
  EXPECT_EQ(b.pages.write_page(1), b.dir / "tmp/instalr.lk~3");
  // The software name must reach the content frame as the escaped Windows-1250 bytes, not as the
  // UTF-8 text set above.
  EXPECT_NE(b.read("instalt.lk~3").find("In\x9Atal\xE1" "cia"), std::string::npos);
  // The frameset, picture frame and content frame are each checked for mode 0600 only, with the
  // file name streamed so a failure shows which one.
  for (const char* name : {"instalr.lk~3", "instalo.lk~3", "instalt.lk~3"})
    EXPECT_EQ(mode_of(b.dir / ("tmp/" + std::string(name))), 0600) << name;
  // Page 0 is the current page; the frameset stays as first written.
  b.dir.write("tmp/instalr.lk~3", "kept");
  b.pages.write_page(0);
  EXPECT_EQ(b.read("instalr.lk~3"), "kept");
  EXPECT_NE(b.read("instalt.lk~3").find("http://i3/"), std::string::npos);
  // With show_sql at 2 the password field is drawn, and its value is in Windows-1250 bytes like
  // the name.
  EXPECT_NE(b.read("instalt.lk~3").find("VALUE=\"tajn\xE9\""), std::string::npos);
}

// Covers a content file that already exists with mode 0644: writing the page must leave it at
// 0600.
TEST(WizardPageBuilder, AReservationFileOfOtherModeBecomesPrivate) {
  Builder b;
  b.dir.write("tmp/instalt.lk~3", "<HTML> </HTML>\r\n");
  ::chmod((b.dir / "tmp/instalt.lk~3").c_str(), 0644);
  b.pages.write_page(1);
  EXPECT_EQ(mode_of(b.dir / "tmp/instalt.lk~3"), 0600);
}

TEST(WizardPageBuilder, APlantedLinkIsNeverFollowed) {
  Builder b;
  const std::string victim = b.dir.write("victim.txt", "precious");
  // The content frame's name is made a symlink to a file outside tmp/, before any page is written.
  std::filesystem::create_symlink(victim, b.dir / "tmp/instalt.lk~3");
  // An empty return means the page was refused, and the target must still hold its old text.
  EXPECT_EQ(b.pages.write_page(1), "");
  EXPECT_EQ(b.dir.read("victim.txt"), "precious");
}

TEST(WizardPageBuilder, PictureOfTheChosenInstallationFromPageThree) {
  Builder b;
  b.state.setup_picture = b.dir / "prog/setup.png";
  const std::string own = b.dir.write("prog/own.png", "png");
  // Entry 1 points to a picture that does not exist on disk; entry 2 points to one that does.
  // installation_number is 1-based.
  b.state.installations = {{"A", "", "", b.dir / "prog/missing.png"}, {"B", "", "", own}};
  // Sets the chosen entry, writes the given page and returns the picture frame file, so each check
  // sees only that page's choice.
  auto picture = [&](int page, int n) {
    b.state.installation_number = n;
    b.pages.write_page(static_cast<std::uint8_t>(page));
    return b.read("instalo.lk~3");
  };
  EXPECT_NE(picture(2, 2).find("setup.png"), std::string::npos);  // not before page 3
  EXPECT_NE(picture(3, 2).find("own.png"), std::string::npos);    // the last entry has its own
  EXPECT_NE(picture(7, 1).find("setup.png"), std::string::npos);  // a missing picture: the common one
  EXPECT_NE(picture(4, 3).find("setup.png"), std::string::npos);  // no such entry
}

TEST(WizardPageBuilder, ConfigurationInputsAndCheckboxFromTheFiles) {
  Builder b;
  b.dir.write("prog/def.INI",
              "[INSTAL_1]\r\nKDEDIT=3\r\nKE_NAZ_1=Po\xE8" "et\r\nKE_TYP_1=1\r\nKE_NAZ_2=   \r\nKE_TYP_2=5\r\n"
              "KE_NAZ_3=Pozn\xE1mka\r\nKE_TYP_3=5\r\n");
  // The definition file is opened from prog/def.INI. Its [INSTAL_1] section lists three fields;
  // KDEDIT=3 goes with that count.
  b.state.definition_file = std::make_unique<IniFile>(b.files, b.dir / "prog/def.INI");
  b.state.definition_file_open = true;
  b.state.installation_number = 1;
  // Values are given per field by position. The "a\rb" value checks that a carriage return reaches
  // a textarea unchanged.
  b.state.config_inputs = {{"", 1, "0"}, {"", 5, ""}, {"", 5, "a\rb"}};
  b.pages.write_page(3);
  std::string page = b.read("instalt.lk~3");
  // Field 1 is of type 1, so its label from the file is drawn beside a short SIZE=5 input that
  // holds the value "0".
  EXPECT_NE(page.find("Po\xE8" "et:</FONT></TD><TD width=1><INPUT NAME=\"dat_1\" TYPE=text SIZE=5 VALUE=\"0\">"),
            std::string::npos);
  // Field 2's name is only spaces, so no input is drawn for it, even though it has a type.
  EXPECT_EQ(page.find("dat_2"), std::string::npos);
  EXPECT_NE(page.find("<TEXTAREA NAME=\"dat_3\" COLS=40 ROWS=5>a\rb</textarea>"), std::string::npos);
  // The detailed-listing checkbox is left out until the file prog/_podrobne appears in the
  // installer folder.
  EXPECT_EQ(page.find("podrobne"), std::string::npos);
  b.dir.write("prog/_podrobne", "");
  b.pages.write_page(3);
  EXPECT_NE(b.read("instalt.lk~3").find("<INPUT name=podrobne type=checkbox >"), std::string::npos);
}

}  // namespace
}  // namespace parelia
