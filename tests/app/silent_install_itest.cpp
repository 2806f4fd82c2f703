// `instalator 111` as a user starts it beside its definition file: a script
// that uses the folder, file, program, INI, shortcut and registry steps, with
// Windows paths on a mapped drive, answers read from standard input, and the
// effects, log and exit status checked on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/installation.h"
#include "support/lnkinfo.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

// Windows-1250, as definition files are written: "ý" is 0xFD.
const std::string kDefinition =
    "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n"
    "[INSTAL_1]\r\n"
    "SHOW_CI=1\r\nCESTA_INSTALL=C:\\Parelia\r\nSHOW_CS=1\r\nCESTA_SERVER=C:\\Server\\\r\n"
    "SHOW_CC=1\r\nCESTA_CONFIG=C:\\Server\\config.ini\r\nVERZIA=12\r\n"
    // Keys in any order: the families run in their fixed order.
    "REGEDIT=1\r\nRE_TYP_1=1\r\nRE_SUB_CP_1=stary.exe\r\n"
    "SUBDEL=2\r\nSD_CESTA_CI_1=Data\\zbytocny.txt\r\nSD_CESTA_ZI_2=Star\xfd.lnk\r\n"
    "ADRDEL=1\r\nAD_CESTA_CI_1=Temp\r\n"
    "MENU_ZASTUP=2\r\n"
    "MZ_SUB_CI_1=Bin\\Obchod.exe\r\nMZ_TYP_1=1\r\nMZ_PARAM_1=Parelia\r\n"
    "MZ_SUB_CI_2=Bin\\Obchod.exe\r\nMZ_TYP_2=2\r\nMZ_NAZOV_2=Obchodn\xfd modul\r\n"
    "INIEDIT=1\r\nIE_SUB_CI_1=Data\\app.ini\r\nIE_POC_1=3\r\n"
    "IE_SEKC_1_1=CESTY\r\nIE_PARAM_1_1=PROGRAM\r\nIE_HODN_CI_1_1=Bin\\Obchod.exe\r\n"
    "IE_SEKC_1_2=CESTY\r\nIE_PARAM_1_2=ZASTUPCA\r\nIE_HODN_CI_1_2=Bin\\Obchod.exe\r\n"
    "IE_HODN_ZT_1_2=2\r\nIE_HODN_ZN_1_2=Obchod\r\n"
    "IE_SEKC_1_3=SQL\r\nIE_PARAM_1_3=SERVER\r\nIE_HODN_1_3=Data Source=srv\r\n"
    "SUBRUN=1\r\nSR_PATH_1=CI\r\nSR_SUB_1=Data\\novy.txt\r\n"
    "EXERUN=1\r\nER_SUB_1=files\\zapis.sh\r\nER_PARAM_1=@OUT@ \"dva slova\"\r\n"
    "SUBRENAM=1\r\nSR_ZDROJ_CI_1=Data\\stary.txt\r\nSR_CIEL_CI_1=Data\\novy.txt\r\n"
    "ADRCOPY=1\r\nAC_ZDROJ_1=files\\data\\\r\nAC_CIEL_CI_1=Data\r\n"
    "SUBCOPY=3\r\nSC_ZDROJ_1=files\\Obchod.exe\r\nSC_CIEL_CI_1=Bin\\Obchod.exe\r\n"
    "SC_ZDROJ_2=files\\readme.txt\r\nSC_CIEL_CS_2=Data\\readme.txt\r\n"
    "SC_ZDROJ_3=files\\kniznica.dll\r\nSC_CIEL_CW_3=kniznica.dll\r\n"
    "DIR_MADE=2\r\nDIRMD_CI_1=Bin\r\nDIRMD_CS_2=Data\r\n"
    "[INSTAL_2]\r\n"
    "SHOW_CI=1\r\nCESTA_INSTALL=C:\\Druha\\\r\nVERZIA=13\r\nSHOW_CC=1\r\nCESTA_CONFIG=C:\\Server\\config.ini\r\n"
    "SUBCOPY=1\r\nSC_ZDROJ_1=files\\chyba.exe\r\nSC_CIEL_CI_1=chyba.exe\r\n"
    "ADRDEL=1\r\nAD_CESTA_CI_1=Data\r\n"
    "SUBDEL=1\r\nSD_CESTA_CI_1=zostane.txt\r\n";

struct SilentInstall {
  Installation inst{kOnTerminal};
  std::string d = inst.dir.path();

  SilentInstall() {
    // The folders of the environment live in the installation's own folder.
    inst.extra_env["PARELIA_DRIVE_C"] = d + "c";
    inst.extra_env["HOME"] = d + "home";
    inst.extra_env["XDG_CONFIG_HOME"] = d + "home/.config";
    inst.extra_env["XDG_DATA_HOME"] = d + "home/.local/share";
    inst.extra_env["PARELIA_SYSTEM_DIR"] = d + "system";
    inst.extra_env["PARELIA_MACHINE_REGISTRY"] = d + "etc";
    inst.extra_env["PATH"] = d + "bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    fs::create_directories(d + "c");
    fs::create_directories(d + "system");
    fs::create_directories(d + "home/Desktop");
    fs::create_directories(d + "home/.local/share/applications");

    std::string definition = kDefinition;
    definition.replace(definition.find("@OUT@"), 5, d + "exerun.txt");
    inst.dir.write("prog/instalator.INI", definition);
    inst.dir.write("prog/stary.exe", "old");
    inst.dir.write("prog/files/Obchod.exe", "program");
    inst.dir.write("prog/files/readme.txt", "citaj");
    inst.dir.write("prog/files/kniznica.dll", "kniznica");
    inst.dir.write("prog/files/data/app.ini", "; komentár\r\n[CESTY]\r\nINE=ponechať\r\nPROGRAM=stary\r\n");
    inst.dir.write("prog/files/data/stary.txt", "premenovany");
    inst.dir.write("prog/files/data/zbytocny.txt", "zmazat");
    inst.dir.write("prog/files/data/.skryty", "skryty");
    inst.dir.write("prog/files/data/sub/vnoreny.txt", "nekopirovat");
    executable("prog/files/zapis.sh", "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out\"\n");
    // The desktop's document viewer records what it was asked to open.
    executable("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + d + "opened.txt\"\n");
    inst.dir.write("c/Parelia/Temp/stare/x.log", "x");
    inst.dir.write("home/Desktop/Starý.lnk", "stary zastupca");
    inst.dir.write("c/Server/config.ini", "[UPDATE]\r\nFTP_VERZIA=11\r\n");
    inst.dir.write("c/Druha/zostane.txt", "ostava");
    inst.dir.write("c/Druha/Data/.skryty", "skryty");
  }

  void executable(const std::string& name, const std::string& text) {
    inst.dir.write(name, text);
    fs::permissions(inst.dir / name, fs::perms::owner_all, fs::perm_options::add);
  }

  // Waits a bounded time for a file that a program started without waiting
  // writes.
  std::string eventually(const std::string& name) {
    for (int i = 0; i < 100 && !inst.dir.exists(name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return inst.dir.read(name);
  }
};

TEST(SilentInstall, EveryFamilyOfTheScriptOnAMappedDrive) {
  SilentInstall s;
  ChildProcess run = s.inst.start({"111"});
  ASSERT_EQ(run.wait(std::chrono::seconds(60)), 0) << run.out() << run.err();
  EXPECT_EQ(run.out(), "");
  // Standard error is no terminal here: the status line only, no progress bar.
  EXPECT_EQ(run.err(), "[Inštalačný modul] Inicializuje sa modul\n");
  const TempDir& dir = s.inst.dir;

  // Folders, copies (the folder copy leaves out dot files and subfolders),
  // the rename, the deletions.
  EXPECT_TRUE(fs::is_directory(s.d + "c/Server/Data"));
  EXPECT_EQ(dir.read("c/Parelia/Bin/Obchod.exe"), "program");
  EXPECT_EQ(dir.read("c/Server/Data/readme.txt"), "citaj");
  EXPECT_EQ(dir.read("system/kniznica.dll"), "kniznica");
  EXPECT_EQ(dir.read("c/Parelia/Data/novy.txt"), "premenovany");
  EXPECT_FALSE(dir.exists("c/Parelia/Data/stary.txt"));
  EXPECT_FALSE(dir.exists("c/Parelia/Data/.skryty"));
  EXPECT_FALSE(dir.exists("c/Parelia/Data/sub"));
  EXPECT_FALSE(dir.exists("c/Parelia/Data/zbytocny.txt"));
  EXPECT_FALSE(dir.exists("c/Parelia/Temp"));
  EXPECT_FALSE(dir.exists("home/Desktop/Starý.lnk"));

  // The program ran to its end with its parameters; the document was opened.
  EXPECT_EQ(dir.read("exerun.txt"), "dva slova\n");
  EXPECT_EQ(s.eventually("opened.txt"), s.d + "c/Parelia/Data/novy.txt\n");

  // INI edits keep the comment and the other key. The installation folder
  // was given without its separator; ensuring it added the native one.
  const std::string app_ini = dir.read("c/Parelia/Data/app.ini");
  EXPECT_NE(app_ini.find("; komentár\r\n[CESTY]\r\nINE=ponechať\r\nPROGRAM=C:\\Parelia/Bin\\Obchod.exe\r\n"),
            std::string::npos)
      << app_ini;
  EXPECT_NE(app_ini.find("ZASTUPCA=" + s.d + "home/Desktop"), std::string::npos) << app_ini;
  EXPECT_NE(app_ini.find("Obchod.lnk\r\n"), std::string::npos) << app_ini;
  EXPECT_NE(app_ini.find("[SQL]\r\nSERVER=Data Source=srv"), std::string::npos) << app_ini;

  // Shortcuts that the reference reader accepts, pointing at the program.
  for (const std::string link : {"home/.local/share/applications/Programs/Parelia/Obchod.lnk",
                                  "home/Desktop/Obchodný modul.lnk"}) {
    SCOPED_TRACE(link);
    const LnkInfo info = read_lnk(s.d + link);
    ASSERT_TRUE(info.read) << info.output;
    EXPECT_EQ(info.local_path, s.d + "c/Parelia/Bin/Obchod.exe");
    EXPECT_NE(info.working_dir.find(s.d + "c/Parelia/Bin"), std::string::npos) << info.output;
  }

  // The run-once entry in the machine-wide store, quoted.
  const std::string registry = dir.read("etc/registry.ini");
  EXPECT_NE(registry.find("Delete " + s.d + "prog/stary.exe=command.com /c del \"" + s.d + "prog/stary.exe\""),
            std::string::npos)
      << registry;

  // The version of the completed installation, and the log.
  EXPECT_NE(dir.read("c/Server/config.ini").find("FTP_VERZIA=12"), std::string::npos);
  const std::string log = dir.read("run.log");
  EXPECT_NE(log.find("Vykonávam proces"), std::string::npos) << log;
  EXPECT_NE(log.find("Koniec, stav 0"), std::string::npos) << log;
}

TEST(SilentInstall, AnswersFromStandardInputAndTheErrorPage) {
  SilentInstall s;
  ChildProcess run = s.inst.start({"111", "2"}, "a\nn\n");
  ASSERT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  const std::string missing = "[CHYBA] Neexistuje zdrojovy súbor " + s.d + "prog/files\\chyba.exe" +
                              ". Kopírovanie sa nevykoná. Mám pokračovať?\n";
  const std::string undeletable = "[CHYBA] Nastala chyba pri mazaní: C:\\Druha\\Data/ Mám pokračovať?\n";
  EXPECT_EQ(run.out(), missing + undeletable);
  // Yes went on to the deletion; No stopped the run before SUBDEL and the
  // version of a failed installation is not recorded.
  EXPECT_EQ(s.inst.dir.read("c/Druha/zostane.txt"), "ostava");
  EXPECT_EQ(s.inst.dir.read("c/Druha/Data/.skryty"), "skryty");
  EXPECT_NE(s.inst.dir.read("c/Server/config.ini").find("FTP_VERZIA=11"), std::string::npos);
  const std::string log = s.inst.dir.read("run.log");
  const auto yes = log.find("-> Áno");
  const auto no = log.find("-> Nie");
  EXPECT_NE(yes, std::string::npos) << log;
  EXPECT_NE(no, std::string::npos) << log;
  EXPECT_LT(yes, no);
  EXPECT_NE(log.find("Koniec, stav 1"), std::string::npos) << log;
}

}  // namespace
}  // namespace parelia::testing
