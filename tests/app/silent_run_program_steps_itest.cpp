// The real program in silent mode running programs, editing an INI file and
// writing shortcuts and the registry store, with a question answered on
// standard input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "lib/ini_file.h"
#include "support/installation.h"
#include "support/lnkinfo.h"
#include "support/test_files.h"

namespace parelia {
namespace {

using namespace parelia::testing;

TEST(SilentRunProgramSteps, ProgramsIniShortcutsAndRegistryEndToEnd) {
  Installation inst;
  const std::string home = inst.dir / "home";
  inst.extra_env = kOnTerminal;
  inst.extra_env["HOME"] = home;
  inst.extra_env["XDG_CONFIG_HOME"] = home + "/.config";
  inst.extra_env["XDG_DATA_HOME"] = home + "/.local/share";
  inst.extra_env["PARELIA_MACHINE_REGISTRY"] = inst.dir / "etc";
  inst.dir.write("home/Desktop/.keep", "");
  inst.dir.write("home/.local/share/applications/.keep", "");
  inst.dir.write("prog/old.exe", "x");
  // The setup program makes the module's INI file from its arguments.
  const std::string setup = inst.dir.write(
      "prog/setup.sh", "#!/bin/sh\nmkdir -p \"$1\"\nprintf '; made by setup\\r\\n[DB]\\r\\nServer=%s\\r\\n' \"$2\" > \"$1/app.ini\"\n");
  ::chmod(setup.c_str(), 0755);
  const std::string install = inst.dir / "install/";
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=111\r\nSQL_SERVER=SRV\r\n[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=" + install +
                     "\r\nSHOW_SS=1\r\n"
                     "EXERUN=2\r\nER_SUB_1=setup.sh\r\nER_PARAM_1=\"" + install + "Data\" old\r\n"
                     "ER_SUB_2=missing.exe\r\n"
                     "INIEDIT=1\r\nIE_SUB_CI_1=Data\\app.ini\r\nIE_POC_1=2\r\n"
                     "IE_SEKC_1_1=DB\r\nIE_PARAM_1_1=Server\r\nIE_HODN_SS_1_1=.\r\n"
                     "IE_SEKC_1_2=Links\r\nIE_PARAM_1_2=Desktop\r\nIE_HODN_CI_1_2=Obchod.exe\r\nIE_HODN_ZT_1_2=2\r\n"
                     "MENU_ZASTUP=2\r\nMZ_SUB_CI_1=Obchod.exe\r\nMZ_TYP_1=2\r\n"
                     "MZ_SUB_CI_2=Obchod.exe\r\nMZ_TYP_2=1\r\nMZ_PARAM_2=Parelia\r\n"
                     "REGEDIT=1\r\nRE_TYP_1=1\r\nRE_SUB_CP_1=old.exe\r\n");

  ChildProcess run = inst.start({}, "a\n");  // Yes to the missing program
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();  // the failure stays
  EXPECT_NE(run.out().find("[CHYBA] Neexistuje spúšťaný súbor " + inst.dir / "prog/missing.exe" +
                           ". Spustenie sa nevykoná. Mám pokračovať?"),
            std::string::npos)
      << run.out();

  EXPECT_EQ(inst.dir.read("install/Data/app.ini"),
            "; made by setup\r\n[DB]\r\nServer=SRV\r\n[Links]\r\nDesktop=" + home + "/Desktop/Obchod.lnk\r\n");
  for (const std::string shortcut : {"home/Desktop/Obchod.lnk", "home/.local/share/applications/Programs/Parelia/Obchod.lnk"}) {
    const LnkInfo info = read_lnk(inst.dir / shortcut);
    ASSERT_TRUE(info.read) << shortcut << info.output;
    EXPECT_EQ(info.local_path, install + "Obchod.exe");
    EXPECT_EQ(info.working_dir, install);
  }
  TestFiles files(inst.dir / "tmp/");
  IniFile store(files, inst.dir / "etc/registry.ini");
  const std::string old = inst.dir / "prog/old.exe";
  EXPECT_EQ(store.read_string("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Delete " + old),
            "command.com /c del \"" + old + "\"");
  EXPECT_NE(inst.dir.read("run.log").find("Neexistuje spúšťaný súbor"), std::string::npos);
}

// Files that are no programs are opened as the desktop opens them: a
// stand-in for xdg-open placed first on PATH records what it was given. EXERUN
// waits for the opening; SUBRUN starts a program itself and opens a document.
TEST(SilentRunProgramSteps, DocumentsOpenWithTheDesktopsApplicationAndProgramsStart) {
  Installation inst(kOnTerminal);
  const std::string prog = inst.dir / "prog/";
  const std::string journal = inst.dir / "journal.txt";
  const std::string opener = inst.dir.write("bin/xdg-open",
                                            "#!/bin/sh\ncase \"$1\" in *chyba*) exit 4;; esac\nsleep 0.3\n"
                                            "echo \"opened $1\" >> \"$JOURNAL\"\n");
  ::chmod(opener.c_str(), 0755);
  inst.extra_env["PATH"] = inst.dir / "bin:" + std::getenv("PATH");
  inst.extra_env["JOURNAL"] = journal;
  inst.dir.write("prog/navod.txt", "a document");
  inst.dir.write("prog/chyba.txt", "no application opens it");
  // Marked executable, as on a drive that marks every file so, yet no program.
  ::chmod(inst.dir.write("prog/vsetko-x.txt", "plain text").c_str(), 0755);
  ::chmod(inst.dir.write("prog/potom.sh", "#!/bin/sh\necho after >> \"$JOURNAL\"\n").c_str(), 0755);
  ::chmod(inst.dir.write("prog/nastroj.sh", "#!/bin/sh\necho \"tool $0\" >> \"$JOURNAL\"\n").c_str(), 0755);
  inst.dir.write("prog/citajma.txt", "opened by SUBRUN");
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n"
                 "EXERUN=4\r\nER_SUB_1=navod.txt\r\nER_SUB_2=vsetko-x.txt\r\nER_SUB_3=potom.sh\r\n"
                 "ER_SUB_4=chyba.txt\r\n"
                 "SUBRUN=2\r\nSR_SUB_1=nastroj.sh\r\nSR_SUB_2=citajma.txt\r\n");

  ChildProcess run = inst.start();
  // The document no application could open fails the run with the launch message.
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  EXPECT_NE(run.out().find("Chyba spustenia " + prog + "chyba.txt"), std::string::npos) << run.out();
  // SUBRUN does not wait: its two starts are looked for a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (inst.dir.read("journal.txt").find("citajma") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string seen = inst.dir.read("journal.txt");
  // The documents were opened one after the other, each before the next step.
  EXPECT_EQ(seen.substr(0, seen.find("tool")),
            "opened " + prog + "navod.txt\nopened " + prog + "vsetko-x.txt\nafter\n")
      << seen;
  EXPECT_NE(seen.find("tool " + prog + "nastroj.sh\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("opened " + prog + "citajma.txt\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("chyba"), std::string::npos) << seen;
}

}  // namespace
}  // namespace parelia
