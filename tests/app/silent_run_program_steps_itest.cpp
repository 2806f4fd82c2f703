// The real program in silent mode running programs, editing an INI file and
// writing shortcuts and the registry store, with a question answered on
// standard input.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace parelia
