// `instalator 111` where something is missing or cannot be written: the
// run never ends as a success after a failure, says why on the terminal or
// in the log, and makes nothing relative to its current folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/installation.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

// The program started on a terminal in <dir>/work/, which must stay empty,
// with its system configuration file in <dir>/config.ini.
struct SilentRun {
  // kOnTerminal makes the child behave as on a terminal, so its questions appear on standard
  // output and take answers from standard input; inst is declared before d because members are
  // initialised in declaration order and d reads inst.dir.
  Installation inst{kOnTerminal};
  std::string d = inst.dir.path();

  // The installation text is appended after CESTA_CONFIG, inside [INSTAL_1], so its keys become
  // steps of installation 1 alongside VERZIA=12.
  explicit SilentRun(const std::string& installation) {
    fs::create_directories(d + "work");
    fs::create_directories(d + "files");
    inst.extra_env["PARELIA_MACHINE_REGISTRY"] = d + "etc";
    // The configuration starts at version 11; only a completed run writes the 12 from VERZIA,
    // which recorded() looks for.
    inst.dir.write("config.ini", "[UPDATE]\r\nFTP_VERZIA=11\r\n");
    inst.dir.write("prog/files/a.txt", "a");
    inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\nVERZIA=12\r\nSHOW_CC=1\r\n"
                                          "CESTA_CONFIG=" + d + "config.ini\r\n" + installation);
  }

  // Reads inst.env() at the time of the call, so extra_env entries added after construction still
  // reach the child; the working folder is d/work so is_empty can catch anything made relative to
  // it.
  ChildProcess start(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> argv{inst.program};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv, inst.env(), input, d + "work");
  }
  bool recorded() const { return inst.dir.read("config.ini").find("FTP_VERZIA=12") != std::string::npos; }
  std::string log() const { return inst.dir.read("run.log"); }
};

// Each case puts one step below a folder that is empty or a single space, and each must stop at
// the folder prompt instead of falling back to the current folder.
TEST(SilentOutcomes, AnItemBelowAnEmptyFolderFailsWithTheFolderPrompt) {
  const struct {
    const char* name;
    const char* installation;
  } cases[] = {
      {"a copy below an empty installation folder",
       "SHOW_CI=1\r\nCESTA_INSTALL=\r\nSUBCOPY=1\r\nSC_ZDROJ_1=files\\a.txt\r\nSC_CIEL_CI_1=a.txt\r\n"},
      {"a folder copy below a blank server folder",
       "SHOW_CS=1\r\nCESTA_SERVER= \r\nADRCOPY=1\r\nAC_ZDROJ_1=files\\\r\nAC_CIEL_CS_1=Data\r\n"},
      {"a new folder below an empty installation folder",
       "SHOW_CI=1\r\nCESTA_INSTALL=\r\nDIR_MADE=1\r\nDIRMD_CI_1=Bin\r\n"},
      {"a deletion of the empty installation folder itself",
       "SHOW_CI=1\r\nCESTA_INSTALL=\r\nADRDEL=1\r\nAD_CESTA_CI_1=.\r\n"},
      {"a program below an empty installation folder",
       "SHOW_CI=1\r\nCESTA_INSTALL=\r\nEXERUN=1\r\nER_PATH_1=CI\r\nER_SUB_1=setup.sh\r\n"},
      {"a document below a blank installation folder",
       "SHOW_CI=1\r\nCESTA_INSTALL= \r\nSUBRUN=1\r\nSR_PATH_1=CI\r\nSR_SUB_1=readme.txt\r\n"},
      {"a shortcut to a program below an empty installation folder",
       "SHOW_CI=1\r\nCESTA_INSTALL=\r\nMENU_ZASTUP=1\r\nMZ_SUB_CI_1=Obchod.exe\r\nMZ_TYP_1=3\r\n"
       "MZ_PARAM_1=Links\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SilentRun s(c.installation);
    // The first argument is the silent mode, the second the installation; the single No ends the
    // run at the first prompt.
    ChildProcess run = s.start({"111", "1"}, "n\n");
    EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
    // Only the text up to the first colon is fixed, since the folder named after it differs per
    // case; with no colon find gives npos, npos + 1 wraps to 0 and the empty prefix fails the
    // check.
    EXPECT_EQ(run.out().substr(0, run.out().find(':') + 1), "[CHYBA] Nastala chyba pri vytváraní zložky:");
    EXPECT_NE(run.out().find(" Mám pokračovať?\n"), std::string::npos) << run.out();
    EXPECT_FALSE(s.recorded());
    EXPECT_TRUE(fs::is_empty(s.d + "work")) << "something was made in the current folder";
  }
}

// A number past the list and a negative one both end with status 2 before any step runs, and the
// same sentence goes to the terminal and to the log.
TEST(SilentOutcomes, AnInstallationThatDoesNotExistEndsTheStart) {
  for (const std::string number : {"99", "-5"}) {
    SCOPED_TRACE(number);
    SilentRun s("SUBCOPY=1\r\nSC_ZDROJ_1=files\\a.txt\r\nSC_CIEL_CW_1=a.txt\r\n");
    ChildProcess run = s.start({"111", number});
    EXPECT_EQ(run.wait(), 2) << run.out() << run.err();
    const std::string text = "Inštalácia číslo " + number + " neexistuje. Program sa nespustí.";
    EXPECT_EQ(run.out(), "[Inštalátor] " + text + "\n");
    EXPECT_NE(s.log().find(text), std::string::npos) << s.log();
    EXPECT_FALSE(s.recorded());
  }
}

TEST(SilentOutcomes, RunsThatFailWithoutAPromptSayWhyInTheLog) {
  const struct {
    const char* name;
    const char* installation;
    const char* logged;
  } cases[] = {
      {"a missing server folder", "SHOW_CS=1\r\nCESTA_SERVER=@D@nikde\\\r\n",
       "Serverová zložka @D@nikde\\ neexistuje."},
      {"an INI file that cannot be written ends the run through the catch-all",
       "INIEDIT=1\r\nIE_SUB_CW_1=ro.ini\r\nIE_POC_1=1\r\nIE_SEKC_1_1=A\r\nIE_PARAM_1_1=B\r\nIE_HODN_1_1=2\r\n",
       "Inštalácia sa skončila chybou: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SilentRun s("");
    std::string installation = c.installation;
    std::string logged = c.logged;
    // Only the first @D@ in each text is replaced by the temporary folder, which is known only
    // once the run exists.
    for (std::string* text : {&installation, &logged})
      if (auto at = text->find("@D@"); at != std::string::npos) text->replace(at, 3, s.d);
    // Rewriting the definition appends the case's keys to the [INSTAL_1] section that the empty
    // constructor argument left open.
    s.inst.dir.write("prog/instalator.INI", s.inst.dir.read("prog/instalator.INI") + installation);
    // Both cases get the system folder with a read-only ro.ini (mode 0444); only the INI edit case
    // touches it, and that write must fail without a prompt.
    s.inst.extra_env["PARELIA_SYSTEM_DIR"] = s.d + "system";
    ::chmod(s.inst.dir.write("system/ro.ini", "[A]\r\nB=1\r\n").c_str(), 0444);

    ChildProcess run = s.start({"111", "1"});
    EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
    EXPECT_EQ(run.out(), "");
    EXPECT_NE(s.log().find(logged), std::string::npos) << s.log();
    EXPECT_FALSE(s.recorded());
  }
}

TEST(SilentOutcomes, ARegistryStoreThatCannotBeWrittenAsksWithItsPath) {
  SilentRun s("REGEDIT=1\r\nRE_TYP_1=1\r\nRE_SUB_CP_1=stary.exe\r\n");
  s.inst.dir.write("prog/stary.exe", "old");
  // A plain file at etc, the folder named by PARELIA_MACHINE_REGISTRY, keeps registry.ini from
  // being made; answering Yes still leaves status 1 and no recorded version.
  s.inst.dir.write("etc", "a file where the store's folder would be");
  ChildProcess run = s.start({"111", "1"}, "a\n");
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  EXPECT_EQ(run.out(), "[CHYBA] Nastala chyba pri zápise do registrov: " + s.d + "etc/registry.ini Mám pokračovať?\n");
  EXPECT_FALSE(s.recorded());
}

}  // namespace
}  // namespace parelia::testing
