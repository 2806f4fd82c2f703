// MENU_ZASTUP and REGEDIT on real folders: shortcuts read back with
// lnkinfo, run-once values in the machine-wide registry store.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "engine/families.h"
#include "lib/ini_file.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_registry.h"
#include "platform/linux/linux_shell_folders.h"
#include "support/engine_harness.h"
#include "support/lnkinfo.h"

namespace parelia {
namespace {

using testing::EngineHarness;

// Points HOME and the machine registry store into the test folder and makes the desktop and
// applications folders. It hands the Linux shell folders and registry to the harness services by
// pointer, so it must outlive any run that uses those services.
struct ShellHome {
  explicit ShellHome(EngineHarness& h) : folders(h.process, h.files), registry(h.process, h.files) {
    h.process.env["HOME"] = h.dir / "home";
    h.process.env["PARELIA_MACHINE_REGISTRY"] = h.dir / "etc/parelia";
    h.dir.write("home/Desktop/.keep", "");
    h.dir.write("home/.local/share/applications/.keep", "");
    h.services.shell_folders = &folders;
    h.services.registry = &registry;
  }
  platform::LinuxShellFolders folders;
  platform::LinuxRegistry registry;
};

TEST(MenuZastupFamily, ShortcutsOfEveryPlaceReadBackWithLnkinfo) {
  struct Case {
    const char* name;
    std::string item;
    std::string shortcut;  // below the test folder; "" = none is made
    bool programy = false;  // the start menu's groups are in "Programy"
  };
  // MZ_TYP picks the place: 1 is a start-menu group named by MZ_PARAM, 2 a desktop sub-folder, 3 a
  // folder given as a coded path, and 4 and 5 have no place here. The shortcut takes the target's
  // name without its extension unless MZ_NAZOV gives one.
  const Case cases[] = {
      {"start menu group, name from the target", "MZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=1\nMZ_PARAM_1=Parelia",
       "home/.local/share/applications/Programs/Parelia/Obchod.lnk"},
      {"start menu in Programy", "MZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=1\nMZ_PARAM_1=Parelia",
       "home/.local/share/applications/Programy/Parelia/Obchod.lnk", true},
      {"desktop sub-folder", "MZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=2\nMZ_PARAM_1=Firma\nMZ_NAZOV_1=Obchodný modul",
       "home/Desktop/Firma/Obchodný modul.lnk"},
      {"explicit folder is the installation folder", "MZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=3\nMZ_PARAM_CI_1=.",
       "install/Obchod.lnk"},
      {"quick launch does not exist here", "MZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=4", ""},
      {"no such place", "MZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    ShellHome home(h);
    h.state.server_path = "";
    // When a Programy folder exists, start-menu groups go there instead of Programs.
    if (c.programy) h.dir.write("home/.local/share/applications/Programy/.keep", "");
    h.definition("[INSTAL_1]\nMENU_ZASTUP=1\n" + c.item + "\n");
    auto r = h.make_run();
    // Types with no place still succeed quietly, with no failure and no message.
    EXPECT_TRUE(make_menu_zastup_family()->exec(r->run));
    EXPECT_FALSE(r->run.failed());
    EXPECT_TRUE(h.ui.shown.empty());
    EXPECT_FALSE(std::filesystem::exists("Links"));  // never below the current folder
    if (c.shortcut.empty()) {
      EXPECT_FALSE(h.dir.exists("home/.local/share/applications/Programs"));
      EXPECT_FALSE(h.dir.exists("install/Obchod.lnk"));
      continue;
    }
    const testing::LnkInfo info = testing::read_lnk(h.dir / c.shortcut);
    ASSERT_TRUE(info.read) << info.output;
    // The shortcut points at MZ_SUB_CI joined to the installation folder and starts in that
    // folder, separator included.
    EXPECT_EQ(info.local_path, h.dir / "install/Obchod.exe");
    EXPECT_EQ(info.working_dir, h.dir / "install/");
  }
}

TEST(MenuZastupFamily, AFolderBelowAnUnknownServerFolderFailsTheItem) {
  EngineHarness h;
  ShellHome home(h);
  h.state.server_path = "";
  // MZ_PARAM_CS names a folder below the server folder, which is empty here, so the coded path is
  // empty and making the folder fails.
  h.definition("[INSTAL_1]\nMENU_ZASTUP=1\nMZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=3\nMZ_PARAM_CS_1=Links\n");
  // Answering Yes lets exec go on and return true, but the run stays failed, and the message shows
  // the empty path between the colon and the question.
  h.ui.answers = {true};
  auto r = h.make_run();
  EXPECT_TRUE(make_menu_zastup_family()->exec(r->run));
  EXPECT_TRUE(r->run.failed());
  EXPECT_EQ(h.ui.texts(), std::vector<std::string>{"Nastala chyba pri vytváraní zložky:  Mám pokračovať?"});
  EXPECT_FALSE(std::filesystem::exists("Links"));  // never below the current folder
  EXPECT_FALSE(h.dir.exists("install/Obchod.lnk"));
}

TEST(MenuZastupFamily, ATypeThatIsNoNumberEndsTheRun) {
  EngineHarness h;
  ShellHome home(h);
  // An empty MZ_TYP_1 is no number, so exec throws before item 2: no desktop b.lnk appears and no
  // prompt is shown.
  h.definition("[INSTAL_1]\nMENU_ZASTUP=2\nMZ_SUB_CI_1=a.exe\nMZ_TYP_1=\nMZ_SUB_CI_2=b.exe\nMZ_TYP_2=2\n");
  auto r = h.make_run();
  EXPECT_THROW(make_menu_zastup_family()->exec(r->run), std::runtime_error);
  EXPECT_FALSE(h.dir.exists("home/Desktop/b.lnk"));
  EXPECT_TRUE(h.ui.shown.empty());
}

TEST(RegeditFamily, RunOnceValueOnlyForAnExistingFileWithTheCommandQuoted) {
  EngineHarness h;
  ShellHome home(h);
  // A space and an ampersand in the installer's folder check that the command quotes the path.
  h.state.installer_dir = h.dir / "prog a&b/";
  h.definition(
      "[INSTAL_1]\nREGEDIT=4\nRE_TYP_1=1\nRE_SUB_CP_1=old file.exe\nRE_TYP_2=1\nRE_SUB_CP_2=absent.exe\n"
      "RE_TYP_3=2\nRE_SUB_CP_3=old file.exe\nRE_TYP_4=1\n");
  h.state.definition_file_path = h.dir.write("prog a&b/instalator.INI", h.dir.read("prog/instalator.INI"));
  h.dir.write("prog a&b/old file.exe", "x");
  auto r = h.make_run();
  // Type 1 with an existing file writes a RunOnce value named "Delete <path>" whose command
  // deletes the quoted path. An absent file gets a progress line but no value; type 2 and an item
  // without RE_SUB_CP report no line.
  EXPECT_TRUE(make_regedit_family()->exec(r->run));
  const std::string file = h.dir / "prog a&b/old file.exe";
  // The store is an INI file under PARELIA_MACHINE_REGISTRY, with the key as its section and the
  // value name as an entry.
  IniFile store(h.files, h.dir / "etc/parelia/registry.ini");
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  EXPECT_EQ(store.read_string(key, "Delete " + file), "command.com /c del \"" + file + "\"");
  EXPECT_EQ(store.read_sections(), std::vector<std::string>{key});
  EXPECT_FALSE(store.value_exists(key, "Delete " + h.dir / "prog a&b/absent.exe"));
  EXPECT_EQ(h.host.progress_lines,
            (std::vector<std::string>{"Vytváram zápis do registrov na zmazanie súboru: old file.exe",
                                      "Vytváram zápis do registrov na zmazanie súboru: absent.exe"}));
  EXPECT_FALSE(r->run.failed());
}

TEST(RegeditFamily, NothingIsWrittenWithoutTheFileAndAStoreThatCannotBeWrittenAsksToGoOn) {
  EngineHarness h;
  ShellHome home(h);
  h.definition("[INSTAL_1]\nREGEDIT=1\nRE_TYP_1=1\nRE_SUB_CP_1=old.exe\n");
  {
    auto r = h.make_run();
    EXPECT_TRUE(make_regedit_family()->exec(r->run));
    // Without the file nothing is written, so not even the store's folder is made.
    EXPECT_FALSE(h.dir.exists("etc"));
  }
  h.dir.write("prog/old.exe", "x");
  // A plain file named etc stands where the store's folder must go, so writing the value fails.
  h.dir.write("etc", "a file where the store's folder would be");
  for (const bool go_on : {true, false}) {
    SCOPED_TRACE(go_on ? "Yes" : "No");
    h.ui.shown.clear();
    h.ui.answers = {go_on};
    auto r = h.make_run();
    // exec returns the answer to the prompt, and the failure flag is set either way.
    EXPECT_EQ(make_regedit_family()->exec(r->run), go_on);
    EXPECT_TRUE(r->run.failed());
    EXPECT_EQ(h.ui.texts(), std::vector<std::string>{"Nastala chyba pri zápise do registrov: " +
                                                     h.dir / "etc/parelia/registry.ini" + " Mám pokračovať?"});
  }
}

}  // namespace
}  // namespace parelia

namespace parelia {
namespace {

// Definition files name drives and backslashes; programs, shortcuts and the
// registry get the paths as the disk has them.
TEST(ProgramAndShortcutSteps, DriveLettersAndBackslashesReachOtherProgramsAsDiskPaths) {
  EngineHarness h;
  ShellHome home(h);
  ::setenv("PARELIA_DRIVE_P", (h.dir / "drive_p").c_str(), 1);
  h.state.install_path = "P:\\Parelia\\";
  h.state.installer_dir = "P:\\Kit\\";
  // The script writes its first argument into ran.txt beside itself.
  const std::string program = h.dir.write("drive_p/Parelia/Bin/setup.sh", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/ran.txt\"\n");
  ::chmod(program.c_str(), 0755);
  h.dir.write("drive_p/Kit/old.exe", "x");
  h.definition(
      "[INSTAL_1]\nEXERUN=1\nER_PATH_1=CI\nER_SUB_1=Bin\\setup.sh\nER_PARAM_1=C:\\x\n"
      "MENU_ZASTUP=1\nMZ_SUB_CI_1=Obchod.exe\nMZ_TYP_1=3\nMZ_PARAM_1=P:\\Parelia\\Links\n"
      "REGEDIT=1\nRE_TYP_1=1\nRE_SUB_CP_1=old.exe\n");
  // A real LinuxProcess replaces the harness's fake so the script actually runs, while the other
  // services stay the harness's and the ShellHome's.
  platform::LinuxProcess process(0, nullptr);
  EngineServices real{h.files, process, h.ui, h.clock, h.config, h.bkd, h.host, h.services.shell_folders,
                      h.services.registry};
  IniFile script(h.files, h.state.definition_file_path);
  ScriptRun run(h.state, real, script, h.state.installer_dir, false);
  run.set_section("INSTAL_1");
  EXPECT_TRUE(make_exerun_family()->exec(run));
  EXPECT_TRUE(make_menu_zastup_family()->exec(run));
  EXPECT_TRUE(make_regedit_family()->exec(run));
  ::unsetenv("PARELIA_DRIVE_P");

  EXPECT_EQ(h.dir.read("drive_p/Parelia/Bin/ran.txt"), "C:\\x\n");  // parameters are not paths of ours
  const testing::LnkInfo info = testing::read_lnk(h.dir / "drive_p/Parelia/Links/Obchod.lnk");
  ASSERT_TRUE(info.read) << info.output;
  // MZ_SUB_CI resolves against P:\Parelia\, so the target and working folder come out as disk
  // paths below drive_p.
  EXPECT_EQ(info.local_path, h.dir / "drive_p/Parelia/Obchod.exe");
  EXPECT_EQ(info.working_dir, h.dir / "drive_p/Parelia/");
  // The RunOnce value names the disk path of old.exe in the installer's folder, not its P: form.
  const std::string old = h.dir / "drive_p/Kit/old.exe";
  IniFile store(h.files, h.dir / "etc/parelia/registry.ini");
  EXPECT_EQ(store.read_string("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Delete " + old),
            "command.com /c del \"" + old + "\"");
  EXPECT_FALSE(run.failed());
  EXPECT_TRUE(h.ui.shown.empty());
}

}  // namespace
}  // namespace parelia
