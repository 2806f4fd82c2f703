// The update check: the installed system's version from REGISTRE on the TDS
// test server, the update level from the system configuration, and the
// package the manifest offers for them, fetched from an FTP double.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "lib/zip_write_archive.h"
#include "platform/odbc/odbc_connection.h"
#include "support/fake_process.h"
#include "support/fake_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/tds_server.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/update_parts.h"
#include "update/online_update_run.h"

namespace parelia::testing {
namespace {

// Texts the update shows through the fake UI; the tests compare ui.texts() with them as whole
// vectors, so each expected message must match in full and in order.
constexpr const char* kFailed = "Aktualizácia sa skončila s chybou.";
constexpr const char* kCannotPrepare = "Nebolo možné pripraviť súbory. Program sa nespustí.";
constexpr const char* kNotNeeded = "Aktualizácia nie je potrebná.";
constexpr const char* kVersionUnknown =
    "Nebolo možné zistiť verziu nainštalovaného systému. Aktualizácia sa skončila s chybou.";
constexpr const char* kNoPackage =
    "Aktualizačný server neponúka balík pre nainštalovanú verziu systému. Aktualizácia sa skončila s chybou.";

// Builds a stored archive whose list "first" names both entries, with the marker in data.txt and
// in NAZOV_SW, so what lands in the package folder shows which package was fetched.
std::string package(const std::string& marker) {
  return zip::build_archive({{"first", "install.ini\r\ndata.txt"},
                             {"install.ini", "[SETUP]\r\nNAZOV_SW=" + marker + "\r\n"},
                             {"data.txt", marker}},
                            zip::PackMethod::stored);
}

// With empty rows no INSERT is added, which leaves REGISTRE without rows and makes the installed
// version unknown.
std::string seed(const std::string& rows) {
  return std::string(TdsServer::kSystemSchema) + "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\SYSDB.mdf');\n" +
         (rows.empty() ? "" : "INSERT INTO REGISTRE VALUES " + rows + ";\n");
}

// A fresh rig per case gives each run its own folder: mode 21, installation 1, the old program and
// its definition file under prog, and both packages offered by the FTP double.
struct UpdateRig : UpdateParts {

  UpdateRig() {
    // Puts a file into tmp so that folder is there before the first run unpacks into tmp/prln~N.
    dir.write("tmp/.keep", "");
    process.program = dir / "prog/instalator";
    dir.write("prog/instalator", "old program");
    dir.write("prog/instalator.INI", "[SETUP]\r\n");
    state.application_mode = 21;
    state.installation_number = 1;
    state.definition_file_path = dir / "prog/instalator.INI";
    ftp.files["plna.zip"] = package("plna");
    ftp.files["krok.zip"] = package("krok");
  }
  // The system configuration with DATABAZY keys and, unless empty, the level.
  void system_config(const std::map<std::string, std::string>& databazy, const std::string& level) {
    std::string text = "[DATABAZY]\r\n";
    for (const auto& [key, value] : databazy) text += key + "=" + value + "\r\n";
    if (!level.empty()) text += "[UPDATE]\r\nFTP_VERZIA=" + level + "\r\n";
    // The written path becomes the configuration the update reads for DATABAZY and UPDATE.
    state.config_path = dir.write("sys/system.ini", text);
  }
  std::string unpacked_marker() { return dir.read("tmp/prln~1/data.txt"); }
};

// For example manifest(10, "10502007", "VERZIA=1\r\n") gives an [INSTALL_UPD] section with
// VERZIA=10 followed by a section named after the installed version.
std::string manifest(int installer_version, const std::string& section, const std::string& version_keys) {
  return "[INSTALL_UPD]\r\nVERZIA=" + std::to_string(installer_version) + "\r\n[" + section + "]\r\n" + version_keys;
}

TEST(PrepareFromFtp, PackageChosenByTheInstalledVersionAndLevel) {
  // The REGISTRE values give 10502007: ID 1 becomes 105 after trimming (×100000), ID 3 gives 2
  // (×1000) and ID 5 gives 7, so 10500000 + 2000 + 7. Rows 2 and 6 hold no numbers but are not
  // read for the version.
  TdsServer server(seed("(1, 'A', ' 105 '), (2, 'X', 'abc'), (3, 'B', '2'), (5, 'C', '7'), (6, 'D', 'x')"),
                   {{"kramarova", "kramarova"}});
  struct Case {
    const char* name;
    std::string level;  // FTP_VERZIA; empty: no key
    int available;      // VERZIA of section 10502007
    bool result;
    std::string fetched;  // the package fetched, empty: none
    std::vector<std::string> messages;
  } cases[] = {
      {"one level below: step package", "3", 4, true, "krok.zip", {}},
      {"further below: full package", "3", 6, true, "plna.zip", {}},
      {"level 0 is always a full update", "0", 1, true, "plna.zip", {}},
      {"no level key counts as 0", "", 1, true, "plna.zip", {}},
      {"level reached: not needed", "4", 4, false, "", {kNotNeeded}},
      {"level above", "7", 4, false, "", {kNotNeeded}},
      {"level that is no number", "3a", 4, false, "", {kCannotPrepare}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, c.level);
    rig.ftp.files["installs.ini"] = manifest(
        10, "10502007", "VERZIA=" + std::to_string(c.available) + "\r\nSUB_PLNA=plna.zip\r\nSUB_KROK=krok.zip\r\n");

    EXPECT_EQ(rig.update.Prepare_from_ftp(), c.result);

    EXPECT_EQ(rig.state.system_version, 10502007);
    EXPECT_EQ(rig.state.manifest_version, c.available);
    EXPECT_EQ(rig.ui.texts(), c.messages);
    // The package folder is chosen before the level is compared, so it is set even when no package
    // is fetched.
    EXPECT_EQ(rig.state.package_dir, rig.dir / "tmp/prln~1/");
    // The manifest is always fetched first; a package follows only when one is chosen.
    std::vector<std::string> fetched = {"installs.ini"};
    if (!c.fetched.empty()) fetched.push_back(c.fetched);
    EXPECT_EQ(rig.ftp.fetched, fetched);
    if (c.result) {
      EXPECT_EQ(rig.state.definition_file_path, rig.dir / "tmp/prln~1/install.ini");
      // The first four characters of the fetched name ("krok" or "plna") are the marker that
      // package unpacks into data.txt.
      EXPECT_EQ(rig.unpacked_marker(), c.fetched.substr(0, 4));
      EXPECT_EQ(rig.state.application_mode, 21);
    } else {
      EXPECT_EQ(rig.state.definition_file_path, rig.dir / "prog/instalator.INI");
      // "Not needed" ends the run with mode 255, while a level that is no number leaves mode 21.
      EXPECT_EQ(rig.state.application_mode, c.messages == std::vector<std::string>{kNotNeeded} ? 255 : 21);
    }
  }
  // One query per case, including the failing ones, because the version is read before the level
  // is compared.
  EXPECT_EQ(server.statements(), std::vector<std::string>(7, "select * from REGISTRE ORDER BY ID_POLOZKA"));
}

TEST(PrepareFromFtp, VersionFromRegistreValues) {
  struct Case {
    const char* name;
    std::string rows;
    bool result;
    std::int32_t version;
    std::vector<std::string> messages;
  } cases[] = {
      {"a long value gives its first three characters", "(1, 'A', '1234'), (3, 'B', '2'), (5, 'C', '7')", true,
       12302007, {}},
      {"no row 5", "(1, 'A', '105'), (3, 'B', '2')", true, 10502000, {}},
      {"a value 2.5 is no number", "(1, 'A', '105'), (3, 'B', '2.5'), (5, 'C', '7')", false, 10500000,
       {kCannotPrepare}},
      {"rows after 5 are not read", "(1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7'), (7, 'D', 'x')", true, 10502007,
       {}},
      {"no rows: version unknown", "", false, 0, {kVersionUnknown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TdsServer server(seed(c.rows), {{"kramarova", "kramarova"}});
    UpdateRig rig;
    rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, "");
    // Only a section named after the expected version is written, so a wrong version would find no
    // package; the expected version comes from ID 1 × 100000 + ID 3 × 1000 + ID 5. With no row 5
    // that gives 10502000, and with no rows it gives 0.
    rig.ftp.files["installs.ini"] = "[" + std::to_string(c.version) + "]\r\nVERZIA=1\r\nSUB_PLNA=plna.zip\r\n";

    EXPECT_EQ(rig.update.Prepare_from_ftp(), c.result);
    EXPECT_EQ(rig.state.system_version, c.version);
    EXPECT_EQ(rig.ui.texts(), c.messages);
  }
}

TEST(PrepareFromFtp, WithoutTheSystemDatabaseNothingIsAsked) {
  TdsServer server(seed("(1, 'A', '105')"), {{"kramarova", "kramarova"}});
  UpdateRig rig;
  // Without the BDS key the database is never contacted, so the version stays 0 and the update
  // reports it as unknown.
  rig.system_config({{"SQLK", server.prefix()}}, "3");
  rig.ftp.files["installs.ini"] = manifest(10, "10500000", "VERZIA=4\r\nSUB_PLNA=plna.zip\r\n");

  EXPECT_FALSE(rig.update.Prepare_from_ftp());

  EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{kVersionUnknown});
  EXPECT_TRUE(server.journal().empty());
  EXPECT_EQ(rig.state.system_version, 0);
}

TEST(PrepareFromFtp, VersionIsReadOncePerRun) {
  TdsServer server(seed("(1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7')"), {{"kramarova", "kramarova"}});
  UpdateRig rig;
  rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, "");
  rig.ftp.files["installs.ini"] = manifest(10, "10502007", "VERZIA=1\r\nSUB_PLNA=plna.zip\r\n");
  EXPECT_TRUE(rig.update.Prepare_from_ftp());
  // The second run reuses the version read by the first and unpacks into the next numbered folder,
  // prln~2.
  EXPECT_TRUE(rig.update.Prepare_from_ftp());
  EXPECT_EQ(server.statements().size(), 1u);
  EXPECT_EQ(rig.state.package_dir, rig.dir / "tmp/prln~2/");
}

TEST(PrepareFromFtp, ManifestFromTheCommandLineInModes22And23) {
  TdsServer server(seed("(1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7')"), {{"kramarova", "kramarova"}});
  for (int mode : {22, 23}) {
    SCOPED_TRACE(mode);
    UpdateRig rig;
    rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, "");
    rig.state.application_mode = static_cast<std::uint8_t>(mode);
    // In these modes the manifest comes from a local path, so the FTP double fetches only the
    // package.
    rig.state.manifest_path = rig.dir.write("m/installs.ini", manifest(10, "10502007", "VERZIA=1\r\nSUB_PLNA=plna.zip\r\n"));
    EXPECT_TRUE(rig.update.Prepare_from_ftp());
    EXPECT_EQ(rig.ftp.fetched, std::vector<std::string>{"plna.zip"});

    // Started without the third argument: no manifest, no message.
    UpdateRig bare;
    bare.state.application_mode = static_cast<std::uint8_t>(mode);
    EXPECT_FALSE(bare.update.Prepare_from_ftp());
    EXPECT_TRUE(bare.ui.texts().empty());
    EXPECT_TRUE(bare.ftp.fetched.empty());
    EXPECT_EQ(bare.ftp.logins, 0);
  }
}

TEST(PrepareFromFtp, InstallerVersion11UpdatesTheInstallerFirst) {
  TdsServer server(seed("(1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7')"), {{"kramarova", "kramarova"}});
  for (int offered : {10, 11}) {
    SCOPED_TRACE(offered);
    UpdateRig rig;
    rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, "");
    // The manifest's edit shows whether the self-replacement ran.
    rig.ftp.files["installs.ini"] =
        "[INSTALL_UPD]\r\nVERZIA=" + std::to_string(offered) +
        "\r\nPOCET=1\r\nSEKC_1=SETUP\r\nPARAM_1=UPRAVENE\r\nHODN_1=ano\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=plna.zip\r\n";

    EXPECT_TRUE(rig.update.Prepare_from_ftp());

    // Only installer version 11 triggers the replacement, which shows page 5 with its progress
    // text and waits 1500 once.
    const bool replaced = offered == 11;
    EXPECT_EQ(rig.dir.read("prog/instalator.INI").find("UPRAVENE=ano") != std::string::npos, replaced);
    const bool announced = std::any_of(rig.window.shown.begin(), rig.window.shown.end(), [](const auto& shown) {
      return shown.page == 5 && shown.progress_text == "Aktualizujem inštalačný modul";
    });
    EXPECT_EQ(announced, replaced);
    EXPECT_EQ(rig.window.waits, replaced ? std::vector<std::uint64_t>{1500} : std::vector<std::uint64_t>{});
  }
}

TEST(PrepareFromFtp, AfterTheInstallerWasReplacedNothingMoreHappens) {
  TdsServer server(seed("(1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7')"), {{"kramarova", "kramarova"}});
  UpdateRig rig;
  rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, "");
  // SUBOR names the installer archive; once it is fetched and started, the run ends before any
  // system package is considered.
  rig.ftp.files["installs.ini"] =
      "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=plna.zip\r\n";
  rig.ftp.files["inst.zip"] =
      zip::build_archive({{"first", "install.exe"}, {"install.exe", "new program"}}, zip::PackMethod::stored);

  EXPECT_FALSE(rig.update.Prepare_from_ftp());

  EXPECT_TRUE(rig.ui.texts().empty());
  // Mode 255, a closed window and one started process mark a program that hands over to its
  // replacement.
  EXPECT_EQ(rig.state.application_mode, 255);
  EXPECT_TRUE(rig.window.closed);
  EXPECT_EQ(rig.ftp.fetched, (std::vector<std::string>{"installs.ini", "inst.zip"}));
  EXPECT_TRUE(server.journal().empty()) << "REGISTRE is not read for a program that is closing";
  EXPECT_EQ(rig.launcher.started.size(), 1u);
}

TEST(PrepareFromFtp, WhatTheServerSendsCannotHarmThePackageFolder) {
  TdsServer server(seed("(1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7')"), {{"kramarova", "kramarova"}});
  struct Case {
    const char* name;
    std::string keys;  // of section 10502007
    std::vector<bool> answers;
    std::vector<std::string> messages;
  } cases[] = {
      {"a name with folders", "SUB_PLNA=..\\..\\plna.zip\r\n", {}, {kFailed}},
      {"a name with a slash", "SUB_PLNA=../plna.zip\r\n", {}, {kFailed}},
      {"a digest that does not match", "SUB_PLNA=plna.zip\r\nSUB_PLNA_SHA256=00ff\r\n", {false},
       {"Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?", kFailed}},
      {"no package named", "SUB_KROK=krok.zip\r\n", {}, {kNoPackage}},
      {"a package without its list", "SUB_PLNA=zly.zip\r\n", {},
       {"Nepodarilo sa rozbaliť súbory. Aktualizácia sa skončila s chybou."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.system_config({{"BDS", "SYSDB"}, {"SQLK", server.prefix()}}, "");
    rig.ftp.files["installs.ini"] = manifest(10, "10502007", "VERZIA=1\r\n" + c.keys);
    rig.ftp.files["zly.zip"] = zip::build_archive({{"data.txt", "x"}}, zip::PackMethod::stored);
    // The queued answers are consumed by the questions the update asks, in order.
    rig.ui.answers.assign(c.answers.begin(), c.answers.end());

    EXPECT_FALSE(rig.update.Prepare_from_ftp());

    EXPECT_EQ(rig.ui.texts(), c.messages);
    // Whatever fails, no package file is left beside the program, in tmp or unpacked into prln~1.
    EXPECT_FALSE(rig.dir.exists("plna.zip"));
    EXPECT_FALSE(rig.dir.exists("tmp/plna.zip"));
    EXPECT_FALSE(rig.dir.exists("tmp/prln~1/install.ini"));
  }
}

}  // namespace
}  // namespace parelia::testing
