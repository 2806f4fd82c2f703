/*
 * Exercises ScriptEngineCore::Instaluj with a table of logging doubles in place of the real step
 * families, so each test can read the order in which items ran, the prompts, the progress bar, the
 * result page and the version left in the config file. The fixture builds the engine from the
 * harness state and services and writes a config whose UPDATE/FTP_VERZIA starts at 5. Each test
 * then writes a definition, and run() calls Instaluj once. In every test here, page 7 ends a
 * successful run and page 6 a failed one.
 */
#include "engine/script_engine_core.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/families.h"
#include "lib/paths.h"
#include "support/engine_harness.h"

namespace parelia {
namespace {

using testing::EngineHarness;
using testing::FakeEngineHost;

// The seventeen family names in the order the engine runs them; the first test shows that this
// order does not follow the order of the keys in the file.
const char* const kFamilyNames[] = {"DIR_MADE", "SUBCOPY",  "ADRCOPY", "SUBRENAM", "EXERUN", "SUBRUN",
                                    "INIEDIT",  "DBCREATE", "DBEDIT",  "DBRESTORE", "MENU_ZASTUP",
                                    "ADRDEL",   "SUBDEL",   "REGEDIT", "KDEDIT",   "SUBVYP",
                                    "MODULE_VERSIONS"};

// A family double: its count key gives the items; every item advances the
// bar and is logged as "<section> <family> <item>"; an item with a key
// CHYBA_<family>_<item> fails and asks to go on; one with
// VYNIMKA_<family>_<item> raises an error.
class LoggingFamily final : public StepFamily {
 public:
  // Keeps a reference to the shared log, so the log must outlive the family.
  LoggingFamily(const char* name, std::vector<std::string>& log) : name_(name), log_(log) {}
  const char* name() const override { return name_; }
  // Adds its count key to the progress bar total, one per item.
  std::uint16_t count(ScriptRun& run) override { return run.key_count(name_); }
  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count(name_);
    // The counter is 32-bit, so a count of 65535 ends the loop instead of wrapping back to zero.
    for (std::uint32_t i = 1; i <= items; ++i) {
      run.advance();
      const std::string item = std::string(name_) + "_" + std::to_string(i);
      // Logged before the checks, so an item that fails or throws still appears in the log.
      log_.push_back(run.section() + " " + name_ + " " + std::to_string(i));
      // Lets a test raise an error inside a step and see how the engine handles it.
      if (!run.read_string("VYNIMKA_" + item).empty()) throw std::runtime_error("boom");
      // A No answer returns false, which the engine takes as the end of the whole run.
      if (!run.read_string("CHYBA_" + item).empty() &&
          !run.ask_continue("Chyba v " + item + " Mám pokračovať?"))
        return false;
    }
    return true;
  }

 private:
  const char* name_;
  std::vector<std::string>& log_;
};

// h and log are declared before engine because its initializer uses h and the families it builds
// hold a reference to log.
struct Instaluj : ::testing::Test {
  EngineHarness h;
  std::vector<std::string> log;
  ScriptEngineCore engine{h.state, h.services, [this] {
                            std::vector<std::unique_ptr<StepFamily>> table;
                            for (const char* name : kFamilyNames)
                              table.push_back(std::make_unique<LoggingFamily>(name, log));
                            return table;
                          }};

  Instaluj() {
    // Version 5 is the baseline: any run that records nothing leaves it in place.
    h.dir.write("cfg/system.ini", "[UPDATE]\nFTP_VERZIA=5\n");
    h.state.config_path = h.dir / "cfg/system.ini";
  }
  std::string recorded_version() {
    IniFile config(h.files, h.state.config_path);
    return config.read_string("UPDATE", "FTP_VERZIA");
  }
  bool run(bool detailed = false) { return engine.Instaluj(h.state.installer_dir, detailed); }
};

TEST_F(Instaluj, FamiliesRunInTheirFixedOrderWhateverTheKeyOrder) {
  std::string keys;
  // Keys are written from the last family to the first.
  for (int i = 16; i >= 0; --i) keys += std::string(kFamilyNames[i]) + "=1\n";
  h.definition("[INSTAL_1]\n" + keys);
  EXPECT_TRUE(run());
  std::vector<std::string> expected;
  for (const char* name : kFamilyNames) expected.push_back(std::string("INSTAL_1 ") + name + " 1");
  EXPECT_EQ(log, expected);
  // The run shows one page, the success page 7, and begins and ends once.
  EXPECT_EQ(h.host.pages, std::vector<int>{7});
  EXPECT_EQ(h.state.current_page, 7);
  EXPECT_EQ(h.host.runs_begun, 1);
  EXPECT_EQ(h.host.runs_ended, 1);
}

// Sections SUBINST_1_1 and SUBINST_1_2 run as 1 then 2 though written in reverse. INSTAL_1's own
// SUBCOPY is skipped, and SUBINST_1_1's VERZIA=99 is ignored. Inside SUBINST_1_2, SUBCOPY still
// runs before ADRDEL though written after it.
TEST_F(Instaluj, SubInstallationsReplaceTheOwnStepsButVersionComesFromTheOwnSection) {
  h.definition(
      "[INSTAL_1]\nSUBINST=2\nSUBCOPY=1\nVERZIA=7\n"
      "[SUBINST_1_2]\nADRDEL=1\nSUBCOPY=1\n"
      "[SUBINST_1_1]\nDIR_MADE=2\nVERZIA=99\n");
  EXPECT_TRUE(run());
  EXPECT_EQ(log, (std::vector<std::string>{"SUBINST_1_1 DIR_MADE 1", "SUBINST_1_1 DIR_MADE 2",
                                           "SUBINST_1_2 SUBCOPY 1", "SUBINST_1_2 ADRDEL 1"}));
  EXPECT_EQ(recorded_version(), "7");
}

TEST_F(Instaluj, CountsAreSixteenBit) {
  // 65537 wraps to 1 in sixteen bits and SUBINST=65536 wraps to 0, so no sub-installation is used
  // and only INSTAL_1's own SUBCOPY runs, once; ADRCOPY=0 and an empty EXERUN give no items.
  h.definition("[INSTAL_1]\nSUBCOPY=65537\nADRCOPY=0\nEXERUN=\nSUBINST=65536\n");
  EXPECT_TRUE(run());
  EXPECT_EQ(log, std::vector<std::string>{"INSTAL_1 SUBCOPY 1"});
}

TEST_F(Instaluj, ProgressBarTotalIsTheCountPlusTwoAndEveryItemAdvancesIt) {
  h.definition("[INSTAL_1]\nSUBINST=2\n[SUBINST_1_1]\nDIR_MADE=2\n[SUBINST_1_2]\nREGEDIT=1\n");
  EXPECT_TRUE(run());
  // DIR_MADE 2 plus REGEDIT 1 is 3, and adding two gives a total of 5. The position goes 0, 1, 2,
  // 3, jumps to 5 for the result page and returns to 0.
  const std::vector<FakeEngineHost::Bar> expected{
      {0, 5, true}, {1, 5, true}, {2, 5, true}, {3, 5, true},  // counted, then advanced per item
      {5, 5, true}, {0, 5, true}};                            // full for the result page, then reset
  EXPECT_EQ(h.host.bars, expected);
}

TEST_F(Instaluj, ProgressBarTotalOfTheRealFamilyTable) {
  h.definition(
      "[INSTAL_1]\nDIR_MADE=2\nSUBCOPY=65537\nINIEDIT=2\nIE_POC_1=3\nIE_POC_2=0\nADRDEL=1\n"
      "SUBVYP=4\n");
  ScriptEngineCore real(h.state, h.services);
  EXPECT_TRUE(real.Instaluj(h.state.installer_dir, false));
  ASSERT_FALSE(h.host.bars.empty());
  // Here the total comes from the real families' own count methods, not the LoggingFamily doubles,
  // so it need not match the raw count keys.
  EXPECT_EQ(h.host.bars.front(), (FakeEngineHost::Bar{0, 2 + 1 + 3 + 1 + 2, true}));
}

TEST_F(Instaluj, YesToEveryPromptTriesEverythingAndEndsOnTheErrorPage) {
  h.definition("[INSTAL_1]\nSUBCOPY=2\nCHYBA_SUBCOPY_1=x\nREGEDIT=1\nCHYBA_REGEDIT_1=x\nVERZIA=8\n");
  h.ui.answers = {true, true};
  // Both prompts are answered Yes, so every item is tried, yet the run returns false and ends on
  // page 6.
  EXPECT_FALSE(run());
  EXPECT_EQ(log, (std::vector<std::string>{"INSTAL_1 SUBCOPY 1", "INSTAL_1 SUBCOPY 2",
                                           "INSTAL_1 REGEDIT 1"}));
  EXPECT_EQ(h.ui.texts(), (std::vector<std::string>{"Chyba v SUBCOPY_1 Mám pokračovať?",
                                                    "Chyba v REGEDIT_1 Mám pokračovať?"}));
  EXPECT_EQ(h.host.pages, std::vector<int>{6});
  // A failed installation is not recorded as installed.
  EXPECT_EQ(recorded_version(), "5");
}

TEST_F(Instaluj, NoAtTheFirstPromptStopsAtOnce) {
  h.definition(
      "[INSTAL_1]\nSUBINST=2\nVERZIA=8\n[SUBINST_1_1]\nSUBCOPY=2\nCHYBA_SUBCOPY_1=x\nREGEDIT=1\n"
      "[SUBINST_1_2]\nDIR_MADE=1\n");
  h.ui.answers = {false};
  // No at the first prompt ends the run inside SUBINST_1_1, so SUBCOPY 2, REGEDIT and all of
  // SUBINST_1_2 are skipped.
  EXPECT_FALSE(run());
  EXPECT_EQ(log, std::vector<std::string>{"SUBINST_1_1 SUBCOPY 1"});
  EXPECT_EQ(h.host.pages, std::vector<int>{6});
  EXPECT_EQ(recorded_version(), "5");
}

struct VersionCase {
  const char* name;
  std::string verzia;
  bool success;
  std::string recorded;
};

TEST_F(Instaluj, VersionOfACompleteRun) {
  // Only a value above zero is recorded, and it is kept as written, so 0x10 stays 0x10. Zero,
  // negative and empty values succeed without recording anything, while text that is no number
  // fails the run without a prompt.
  const std::vector<VersionCase> cases{
      {"a number", "VERZIA=12", true, "12"},
      {"kept as written", "VERZIA=0x10", true, "0x10"},
      {"zero", "VERZIA=0", true, "5"},
      {"negative", "VERZIA=-3", true, "5"},
      {"empty", "VERZIA=", true, "5"},
      {"not a number", "VERZIA=abc", false, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.definition("[INSTAL_1]\nSUBCOPY=1\n" + c.verzia + "\n");
    h.host.pages.clear();
    EXPECT_EQ(run(), c.success);
    EXPECT_EQ(h.host.pages, std::vector<int>{c.success ? 7 : 6});
    EXPECT_EQ(recorded_version(), c.recorded);
    // Resets the config so that every case starts from version 5.
    h.dir.write("cfg/system.ini", "[UPDATE]\nFTP_VERZIA=5\n");
  }
  EXPECT_TRUE(h.ui.texts().empty());
}

TEST_F(Instaluj, OnlineUpdateModesLeaveTheVersionToTheUpdateRecord) {
  h.definition("[INSTAL_1]\nSUBCOPY=1\nVERZIA=12\n");
  // In application mode 22, VERZIA=12 is not recorded.
  h.state.application_mode = 22;
  // The update record writes the manifest's version, never VERZIA.
  h.state.manifest_version = 5;
  EXPECT_TRUE(run());
  EXPECT_EQ(recorded_version(), "5");
}

TEST_F(Instaluj, VersionThatCannotBeRecordedIsAFailure) {
  h.definition("[INSTAL_1]\nVERZIA=12\n");
  // The config file does not exist, so recording VERZIA fails; the user is told and the run ends
  // on page 6.
  h.state.config_path = h.dir / "cfg/missing.ini";
  h.state.install_path = h.dir / "install/";
  EXPECT_FALSE(run());
  EXPECT_EQ(h.ui.texts(), std::vector<std::string>{"Nebolo možné nájsť konfiguračný súbor."});
  EXPECT_EQ(h.host.pages, std::vector<int>{6});
}

TEST_F(Instaluj, MissingServerFolderEndsTheRunAfterTheCopiesOnTheErrorPage) {
  h.definition("[INSTAL_1]\nSUBCOPY=1\nADRCOPY=1\nSUBRENAM=1\nADRDEL=1\nVERZIA=3\n");
  h.state.show_server_path = 1;
  // The path has leading blanks and no trailing separator, the folder does not exist, and
  // show_server_path is 1.
  h.state.server_path = "  " + h.dir.path() + "server";
  EXPECT_FALSE(run());
  // The run stops after SUBCOPY and ADRCOPY, before SUBRENAM, with no prompt, and records no
  // version.
  EXPECT_EQ(log, (std::vector<std::string>{"INSTAL_1 SUBCOPY 1", "INSTAL_1 ADRCOPY 1"}));
  EXPECT_EQ(h.host.pages, std::vector<int>{6});
  EXPECT_TRUE(h.ui.texts().empty());
  EXPECT_EQ(recorded_version(), "5");
  // Normalised, not created.
  EXPECT_EQ(h.state.server_path, h.dir.path() + "server" + kNativeSeparator);
  EXPECT_FALSE(h.dir.exists("server"));
}

TEST_F(Instaluj, ServerFolderPresentOrNotShownLetsTheRunGoOn) {
  h.definition("[INSTAL_1]\nSUBINST=2\n[SUBINST_1_1]\nSUBDEL=1\n[SUBINST_1_2]\nSUBDEL=1\n");
  h.dir.write("server/x", "");
  h.state.show_server_path = 2;
  h.state.server_path = h.dir / "server";
  // Mode 2 with the folder present, then mode 0 with it missing: both runs go to the end.
  EXPECT_TRUE(run());
  h.state.show_server_path = 0;
  h.state.server_path = h.dir / "missing";
  EXPECT_TRUE(run());
  // Two SUBDEL items per run, over two runs, land in the same log.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Instaluj, ErrorInsideAStepEndsTheRunSilently) {
  h.definition("[INSTAL_1]\nSUBCOPY=2\nVYNIMKA_SUBCOPY_1=x\nVERZIA=4\n");
  // The throwing item is the last one logged; no message is shown, and the run still ends exactly
  // once.
  EXPECT_FALSE(run());
  EXPECT_EQ(log, std::vector<std::string>{"INSTAL_1 SUBCOPY 1"});
  EXPECT_TRUE(h.ui.texts().empty());
  EXPECT_EQ(h.host.pages, std::vector<int>{6});
  EXPECT_EQ(h.host.runs_ended, 1);
}

TEST_F(Instaluj, MissingDefinitionFileIsToldAndFails) {
  h.state.definition_file_path = h.dir / "prog/missing.INI";
  EXPECT_FALSE(run());
  EXPECT_EQ(h.ui.texts(),
            std::vector<std::string>{"Nebolo možné nájsť inicializačný súbor modulu. Proces sa nespustí."});
  EXPECT_EQ(h.host.pages, std::vector<int>{6});
}

// The doubles add no progress lines, so only the first line is recorded: a non-detailed run starts
// with "Vykonávam proces" and a detailed one with "Pripravujem proces".
TEST_F(Instaluj, FirstProgressLineSaysWhetherTheRunIsDetailed) {
  h.definition("[INSTAL_1]\nSUBCOPY=1\nCHYBA_SUBCOPY_1=x\n");
  h.ui.answers = {true};
  run(false);
  EXPECT_EQ(h.host.progress_lines, std::vector<std::string>{"Vykonávam proces"});
  EXPECT_EQ(h.ui.texts().size(), 1u);  // prompts still appear
  h.host.progress_lines.clear();
  run(true);
  EXPECT_EQ(h.host.progress_lines, std::vector<std::string>{"Pripravujem proces"});
}

}  // namespace
}  // namespace parelia
