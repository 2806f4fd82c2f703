// The installer's replacement of itself, on real files in a test folder with
// the transfers and the program start as doubles.
#include <gtest/gtest.h>

#include <map>

#include "lib/zip_write_archive.h"
#include "platform/odbc/odbc_connection.h"
#include "support/fake_process.h"
#include "support/fake_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/update_parts.h"
#include "update/online_update_run.h"

namespace parelia::testing {
namespace {

// Builds a stored zip whose member named first lists the other names, separated by CRLF. With
// with_program false, install.exe is left out of both the list and the archive, giving a package
// that carries only readme.txt.
std::string installer_package(bool with_program = true) {
  std::vector<zip::ArchiveMember> members = {{"first", with_program ? "install.exe\r\nreadme.txt" : "readme.txt"},
                                             {"readme.txt", "r"}};
  if (with_program) members.push_back({"install.exe", "new program"});
  return zip::build_archive(members, zip::PackMethod::stored);
}

struct ReplaceRig : UpdateParts {
  std::string program;
  std::string manifest;

  // Sets up an old program file and a definition file with one SETUP key. It also sets mode 22
  // with update record 17, an existing package folder prln~0, and an FTP double offering inst.zip.
  explicit ReplaceRig(const std::string& program_name = "instalator") {
    dir.write("tmp/.keep", "");
    program = dir.write("prog/" + program_name, "old program");
    process.program = program;
    dir.write("prog/instalator.INI", "[SETUP]\r\nNAZOV_SW=x\r\n");
    state.application_mode = 22;
    state.update_id = 17;
    // dir.write returns the path of .keep, and cutting it to the length of the folder path keeps
    // the trailing slash. Because prln~0 already exists, the installer package is expected in
    // prln~1.
    state.package_dir = dir.write("tmp/prln~0/.keep", "").substr(0, (dir / "tmp/prln~0/").size());
    ftp.files["inst.zip"] = installer_package();
  }
  // Writes a manifest whose INSTALL_UPD section offers version 11 plus the given keys. It then
  // calls Aktualizuj_instalator with the definition file and that manifest and returns its result.
  bool run(const std::string& install_upd) {
    manifest = dir.write("m/installs.ini", "[INSTALL_UPD]\r\nVERZIA=11\r\n" + install_upd);
    return update.Aktualizuj_instalator(dir / "prog/instalator.INI", manifest);
  }
};

TEST(SelfReplacement, DefinitionFileEdits) {
  struct Case {
    const char* name;
    std::string keys;
    std::string definition;
  } cases[] = {
      {"two edits without a package",
       "POCET=2\r\nSEKC_1=SETUP\r\nPARAM_1=NAZOV_SW\r\nHODN_1=nový\r\nSEKC_2=INSTAL_1\r\nPARAM_2=NAZOV\r\nHODN_2=y\r\n",
       "[SETUP]\r\nNAZOV_SW=nov\xFD\r\n[INSTAL_1]\r\nNAZOV=y\r\n"},
      {"256 edits are none", "POCET=256\r\nSEKC_1=SETUP\r\nPARAM_1=NAZOV_SW\r\nHODN_1=z\r\n", "[SETUP]\r\nNAZOV_SW=x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceRig rig;
    EXPECT_TRUE(rig.run(c.keys));
    // The value nový, given in UTF-8, is expected as the single byte 0xFD for ý. With POCET=256
    // the SETUP edit listed in the keys is not made.
    EXPECT_EQ(rig.dir.read("prog/instalator.INI"), c.definition);
    // Neither case has a SUBOR key, so nothing is fetched from the FTP double.
    EXPECT_TRUE(rig.ftp.fetched.empty());
    EXPECT_EQ(rig.state.application_mode, 22);
  }
  ReplaceRig rig;
  // A manifest file that does not exist counts as success and shows no message.
  EXPECT_TRUE(rig.update.Aktualizuj_instalator(rig.dir / "prog/instalator.INI", rig.dir / "m/missing.ini"));
  EXPECT_TRUE(rig.ui.texts().empty());
}

TEST(SelfReplacement, NewProgramPlacedAndStartedWithTheArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> own;
    std::vector<std::string> passed;
  } cases[] = {
      {"mode 22 becomes 23", {"22", "17", "/m/installs ini"}, {"23", "17", "/m/installs ini"}},
      {"without arguments", {}, {}},
      {"other modes as they are", {"21", "a \"b\""}, {"21", "a \"b\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceRig rig;
    rig.process.args = c.own;
    rig.dir.write("prog/instalator.old", "stale");
    rig.dir.write("prog/instalator.run", "run");

    // The spaces around inst.zip are dropped before fetching, since only inst.zip exists on the
    // FTP double.
    EXPECT_TRUE(rig.run("SUBOR= inst.zip \r\n"));

    // A stale .old file is overwritten by the previous program and the .run file is removed. The
    // new bytes then take the program's own name.
    EXPECT_EQ(rig.dir.read("prog/instalator.old"), "old program");
    EXPECT_EQ(rig.dir.read("prog/instalator"), "new program");
    EXPECT_FALSE(rig.dir.exists("prog/instalator.run"));
    // The program is made executable once and started once under its own path. A first argument of
    // 22 is turned into 23, and any other arguments are passed unchanged.
    EXPECT_EQ(rig.launcher.made_executable, std::vector<std::string>{rig.program});
    ASSERT_EQ(rig.launcher.started.size(), 1u);
    EXPECT_EQ(rig.launcher.started[0].first, rig.program);
    EXPECT_EQ(rig.launcher.started[0].second, c.passed);
    // After a hand-over the mode is 255 and the update record is 0, and the window closes without
    // a question.
    EXPECT_EQ(rig.state.application_mode, 255);
    EXPECT_EQ(rig.state.update_id, 0);
    EXPECT_TRUE(rig.window.closed);
    EXPECT_TRUE(rig.ui.texts().empty());
    // The installer package had a folder of its own, gone now.
    EXPECT_EQ(rig.window.numbered_folders, std::vector<std::string>{rig.dir / "tmp/prln~1"});
    EXPECT_FALSE(rig.dir.exists("tmp/prln~1"));
    EXPECT_TRUE(rig.dir.exists("tmp/prln~0/.keep"));
  }
}

TEST(SelfReplacement, TheSuccessorFindsNoMarkerOfOursAndKnowsItWasStartedSo) {
  ReplaceRig rig;
  std::map<std::string, std::string> env_at_start;
  int released_at_start = 0;
  // The hook runs at the moment of start, so it records what the successor would see: one marker
  // already released and kReplacementVariable set to 1. That variable is gone from this process's
  // environment afterwards.
  rig.launcher.on_start = [&] {
    env_at_start = rig.process.env;
    released_at_start = rig.process.markers_released;
  };
  EXPECT_TRUE(rig.run("SUBOR=inst.zip\r\n"));
  ASSERT_EQ(rig.launcher.started.size(), 1u);
  EXPECT_EQ(released_at_start, 1);
  EXPECT_EQ(env_at_start[kReplacementVariable], "1");
  EXPECT_FALSE(rig.process.env.contains(kReplacementVariable)) << "only the successor inherits it";
}

TEST(SelfReplacement, ASuccessorOfModes20And21DoesNotReplaceItselfAgain) {
  // Every build reports the same version, so the offer stands for the
  // successor as it did for its predecessor.
  for (const bool successor : {false, true}) {
    ReplaceRig rig;
    rig.ftp.files["installs.ini"] =
        "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=plna.zip\r\n";
    rig.ftp.files["plna.zip"] = zip::build_archive({{"first", "install.ini"}, {"install.ini", "[SETUP]\r\n"}},
                                                    zip::PackMethod::stored);
    rig.state.package_dir = "";
    rig.state.application_mode = 21;
    rig.state.started_by_replacement = successor;
    rig.state.system_version = 10502007;
    rig.state.config_path = rig.dir.write("sys/system.ini", "[UPDATE]\r\n");

    // Prepare_from_ftp returns true when no replacement happens. The first run hands over to the
    // new program and returns false. A run marked started_by_replacement leaves the old program in
    // place and goes on.
    EXPECT_EQ(rig.update.Prepare_from_ftp(), successor);
    EXPECT_EQ(rig.launcher.started.size(), successor ? 0u : 1u);
    EXPECT_EQ(rig.dir.read("prog/instalator"), successor ? "old program" : "new program");
  }
}

// With the launcher reporting the .exe extension, INSTALL.EXE is renamed to INSTALL.old. The new
// program is written and started as INSTALL.exe, taking the launcher's lower-case extension.
TEST(SelfReplacement, UpperCaseExtensionOnAPlatformWithExtensions) {
  ReplaceRig rig("INSTALL.EXE");
  rig.launcher.extension = ".exe";
  EXPECT_TRUE(rig.run("SUBOR=inst.zip\r\n"));
  EXPECT_EQ(rig.dir.read("prog/INSTALL.old"), "old program");
  EXPECT_EQ(rig.dir.read("prog/INSTALL.exe"), "new program");
  EXPECT_EQ(rig.launcher.started.at(0).first, rig.dir / "prog/INSTALL.exe");
}

TEST(SelfReplacement, FailuresLeaveThePreviousProgramRunnable) {
  struct Case {
    const char* name;
    std::string package;
    std::vector<std::string> own;
    bool start_ok;
    bool executable_ok;
    bool result;
    std::vector<std::string> messages;  // {program} stands for the program path
    std::string program_after;           // bytes under the program's name
    bool old_kept;
    int mode_after;
  } cases[] = {
      {"no install.exe in the package", installer_package(false), {"22"}, true, true, true, {}, "old program",
       false, 22},
      {"an incomplete package", zip::build_archive({{"first", "install.exe"}}, zip::PackMethod::stored), {"22"},
       true, true, false, {"Nepodarilo sa rozbaliť súbory."}, "old program", false, 22},
      {"mode that is no number", installer_package(), {"x22"}, true, true, false, {}, "old program", false, 22},
      {"the new program does not start", installer_package(), {"22"}, false, true, false,
       {"Nebolo možné spustiť súbor {program}. Aktualizácia sa skončila s chybou"}, "old program", false, 255},
      {"not executable, the user stops", installer_package(), {"22"}, true, false, false,
       {"Nastala chyba pri nastavovaní atribútov súboru: {program} Mám pokračovať?"}, "new program", true, 22},
  };
  // Traced: without install.exe the call returns true and nothing changes. A listed but absent
  // member fails with the unpack message. A first argument of x22 fails without a message before
  // any file moves. A failed start puts the old program back and sets mode 255. Failing attributes
  // with the user stopping leave the new program in place, with instalator.old beside it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceRig rig;
    rig.ftp.files["inst.zip"] = c.package;
    rig.process.args = c.own;
    rig.launcher.start_ok = c.start_ok;
    rig.launcher.executable_ok = c.executable_ok;

    EXPECT_EQ(rig.run("SUBOR=inst.zip\r\n"), c.result);

    std::vector<std::string> expected;
    for (std::string text : c.messages) {
      // The 9 is the length of {program}, which is replaced by the rig's program path.
      if (const auto at = text.find("{program}"); at != std::string::npos) text.replace(at, 9, rig.program);
      expected.push_back(text);
    }
    EXPECT_EQ(rig.ui.texts(), expected);
    EXPECT_EQ(rig.dir.read("prog/instalator"), c.program_after);
    EXPECT_EQ(rig.dir.exists("prog/instalator.old"), c.old_kept);
    EXPECT_EQ(rig.state.application_mode, c.mode_after);
    EXPECT_EQ(rig.state.update_id, 17) << "the update record stays open";
    EXPECT_FALSE(rig.window.closed);
    // In every case the installer package's folder prln~1 is gone afterwards.
    EXPECT_FALSE(rig.dir.exists("tmp/prln~1"));
  }
}

TEST(SelfReplacement, InstallerPackageDoesNotSpoilTheMainPackage) {
  // Without install.exe the installer package only brings its files; they
  // stay out of the package folder, so the main package still counts right.
  ReplaceRig rig;
  // This package holds readme.txt but no install.exe, so no replacement starts and
  // Prepare_from_ftp goes on to the main package.
  rig.ftp.files["inst.zip"] = installer_package(false);
  rig.state.package_dir = "";
  rig.ftp.files["installs.ini"] = "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=plna.zip\r\n";
  rig.ftp.files["plna.zip"] = zip::build_archive({{"first", "install.ini"}, {"install.ini", "[SETUP]\r\n"}},
                                                  zip::PackMethod::stored);
  rig.state.application_mode = 21;
  rig.state.system_version = 10502007;
  rig.state.config_path = rig.dir.write("sys/system.ini", "[UPDATE]\r\n");

  EXPECT_TRUE(rig.update.Prepare_from_ftp());

  EXPECT_TRUE(rig.ui.texts().empty());
  // The main package lands in prln~1 with its install.ini, and readme.txt from the installer
  // package is not there. No second numbered folder is made.
  EXPECT_FALSE(rig.dir.exists("tmp/prln~1/readme.txt"));
  EXPECT_TRUE(rig.dir.exists("tmp/prln~1/install.ini"));
  EXPECT_FALSE(rig.dir.exists("tmp/prln~2"));
}

}  // namespace
}  // namespace parelia::testing
