// `instalator 111` as a user starts it beside its definition file: a script
// that uses the folder, file, program, INI, shortcut and registry steps, with
// Windows paths on a mapped drive, answers read from standard input, and the
// effects, log and exit status checked on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/lnkinfo.h"
#include "support/silent_install_fixture.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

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
