#include "config/ini_config.h"

#include <gtest/gtest.h>

#include "lib/ini_file.h"
#include "platform/linux/linux_files.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace parelia {
namespace {

using testing::FakeUi;
using testing::TempDir;

constexpr const char* kNotFound = "Nebolo možné nájsť konfiguračný súbor.";

// Which file the configuration is read from, for one layout of files.
struct Located {
  bool ok;
  std::string value;  // DATABAZY/BDS of the file found, which names the file
  std::vector<std::string> messages;
};

Located locate(TempDir& dir, const std::string& config_path) {
  platform::LinuxFileSystem files;
  FakeUi ui;
  InstallerState state;
  state.install_path = dir / "inst/";
  state.config_path = config_path;
  SystemConfig config(state, files, ui);
  std::string value = "unchanged";
  bool ok = config.Citaj_IniConfig("DATABAZY", "BDS", value);
  return {ok, value, ui.texts()};
}

std::string config_named(const std::string& name) { return "[DATABAZY]\r\nBDS=" + name + "\r\n"; }

TEST(SystemConfig, SearchOrder) {
  {  // A configuration path naming an existing file wins over module files.
    TempDir dir;
    dir.write("own.ini", config_named("own"));
    dir.write("inst/Obchod.ini", "[CESTY]\r\nCONFIG=" + (dir / "sys.ini") + "\r\n");
    dir.write("sys.ini", config_named("sys"));
    Located r = locate(dir, dir / "own.ini");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, "own");
  }
  {  // Module files are tried in order, without regard to case.
    TempDir dir;
    dir.write("inst/OBCHOD.INI", "[CESTY]\r\nCONFIG=" + (dir / "obchod-config.ini") + "\r\n");
    dir.write("inst/Data.ini", "[CESTY]\r\nCONFIG=" + (dir / "data-config.ini") + "\r\n");
    dir.write("obchod-config.ini", config_named("obchod"));
    dir.write("data-config.ini", config_named("data"));
    EXPECT_EQ(locate(dir, "").value, "obchod");
  }
  {  // A module file without CESTY/CONFIG decides: config.ini beside it is not tried.
    TempDir dir;
    dir.write("inst/Konstrukcia.ini", "[CESTY]\r\n");
    dir.write("inst/config.ini", config_named("config"));
    Located r = locate(dir, "");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "unchanged");
    EXPECT_EQ(r.messages, std::vector<std::string>{kNotFound});
  }
  {  // Without module files: config.ini of the install folder.
    TempDir dir;
    dir.write("inst/config.ini", config_named("config"));
    EXPECT_EQ(locate(dir, "sys.ini").value, "config");
  }
  {  // Then the configuration path relative to the install folder.
    TempDir dir;
    dir.write("inst/sys.ini", config_named("relative"));
    EXPECT_EQ(locate(dir, "sys.ini").value, "relative");
  }
}

TEST(SystemConfig, FailedOpeningIsTriedAgainAndReportedEachTime) {
  TempDir dir;
  platform::LinuxFileSystem files;
  FakeUi ui;
  InstallerState state;
  state.install_path = dir.path();
  SystemConfig config(state, files, ui);
  std::string value = "keep";
  EXPECT_FALSE(config.Citaj_IniConfig("DATABAZY", "BDS", value));
  EXPECT_FALSE(config.Edituj_IniConfig("UPDATE", "FTP_VERZIA", "7"));
  EXPECT_EQ(ui.texts(), (std::vector<std::string>{kNotFound, kNotFound}));
  EXPECT_EQ(value, "keep");

  // Once found, the file stays open although the folders change.
  dir.write("config.ini", config_named("first"));
  ASSERT_TRUE(config.Citaj_IniConfig("DATABAZY", "BDS", value));
  EXPECT_EQ(value, "first");
  state.install_path = "/nowhere/";
  EXPECT_TRUE(config.Citaj_IniConfig("DATABAZY", "MISSING", value));
  EXPECT_EQ(value, "");
  ASSERT_TRUE(config.Edituj_IniConfig("UPDATE", "FTP_VERZIA", "7"));
  EXPECT_EQ(IniFile(files, dir / "config.ini").read_string("UPDATE", "FTP_VERZIA"), "7");
  EXPECT_EQ(ui.texts().size(), 2u);
}

TEST(SystemConfig, WriteFailureIsReported) {
  TempDir dir;
  platform::LinuxFileSystem files;
  FakeUi ui;
  InstallerState state;
  dir.write("config.ini", config_named("x"));
  state.config_path = dir / "config.ini";
  SystemConfig config(state, files, ui);
  ASSERT_TRUE(config.Otvor_IniConfig(state.config_path, ""));
  std::filesystem::remove_all(dir.path());  // the folder is gone: the write cannot land
  EXPECT_FALSE(config.Edituj_IniConfig("UPDATE", "FTP_VERZIA", "7"));
  EXPECT_EQ(ui.texts(), std::vector<std::string>{"Chyba pri zapisovaní hodnoty FTP_VERZIA do konfiguračného súboru."});
}

}  // namespace
}  // namespace parelia
