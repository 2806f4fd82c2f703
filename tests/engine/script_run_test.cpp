/*
 * Checks ScriptRun and ensure_folder with an EngineHarness that holds the definition text, the
 * installation state and fake host and UI. Each test writes a definition and makes a run over one
 * section. It then reads back what the run returned or what the fakes recorded: key values, coded
 * paths, the continue prompt, progress lines and bar updates, and folder paths rewritten and
 * created on disk.
 */
#include "engine/script_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/engine_harness.h"

namespace parelia {
namespace {

using testing::EngineHarness;
using testing::FakeEngineHost;

TEST(ScriptRun, ReadsKeysOfItsSectionWithDefaultsAndSixteenBitCounts) {
  EngineHarness h;
  h.definition(
      "[INSTAL_1]\nSUBCOPY=65537\nADRCOPY=abc\nDIR_MADE=-1\nSC_ZDROJ_1= a b \n"
      "[INSTAL_2]\nSUBCOPY=4\n");
  auto r = h.make_run("INSTAL_1");
  // Counts keep sixteen bits: 65537 wraps to 65537 - 65536 = 1.
  EXPECT_EQ(r->run.key_count("SUBCOPY"), 1);
  EXPECT_EQ(r->run.key_count("ADRCOPY"), 0);
  EXPECT_EQ(r->run.key_count("EXERUN"), 0);
  // A count of -1 comes back as 65535, its sixteen-bit unsigned form.
  EXPECT_EQ(r->run.key_count("DIR_MADE"), 65535);
  // Key names match whatever their case, and the value loses the blanks around it but keeps the
  // inner one.
  EXPECT_EQ(r->run.read_string("sc_zdroj_1"), "a b");
  EXPECT_EQ(r->run.read_string("SC_ZDROJ_2"), "");
  r->run.set_section("INSTAL_2");
  EXPECT_EQ(r->run.key_count("SUBCOPY"), 4);
}

TEST(ScriptRun, CodedPathsNeedAKnownBaseFolder) {
  EngineHarness h;
  h.definition("[INSTAL_1]\n");
  h.state.install_path = "C:\\Parelia\\";
  h.state.server_path = "";
  h.state.installer_dir = "/opt/inst/";
  auto r = h.make_run();
  // CI joins the sub-path to the installation folder, CW to the host's system folder and CP to the
  // installer's folder, each already ending in a separator.
  EXPECT_EQ(r->run.coded_path("CI", "Bin\\a.exe"), "C:\\Parelia\\Bin\\a.exe");
  EXPECT_EQ(r->run.coded_path("CW", "x.dll"), h.host.system_dir + "x.dll");
  EXPECT_EQ(r->run.coded_path("CP", "r.cmd"), "/opt/inst/r.cmd");
  // No server folder: the key names no path at all, not one in the current folder.
  EXPECT_EQ(r->run.coded_path("CS", "Temp"), "");
  // An unknown code and an empty sub-path both give an empty path.
  EXPECT_EQ(r->run.coded_path("ZZ", "Temp"), "");
  EXPECT_EQ(r->run.coded_path("CI", ""), "");
}

TEST(ScriptRun, ContinuePromptSetsTheFailureFlagWhateverTheAnswer) {
  EngineHarness h;
  h.definition("[INSTAL_1]\n");
  auto r = h.make_run();
  h.ui.answers = {true, false};
  EXPECT_FALSE(r->run.failed());
  EXPECT_TRUE(r->run.ask_continue("Chyba. Mám pokračovať?"));
  // The flag is set even though the answer was Yes; only the return value carries the answer.
  EXPECT_TRUE(r->run.failed());
  EXPECT_FALSE(r->run.ask_continue("Znovu. Mám pokračovať?"));
  ASSERT_EQ(h.ui.shown.size(), 2u);
  EXPECT_EQ(h.ui.shown[0].kind, "question");
  EXPECT_EQ(h.ui.shown[0].caption, "CHYBA");
  EXPECT_EQ(h.ui.shown[0].text, "Chyba. Mám pokračovať?");
}

TEST(ScriptRun, ProgressLinesOnlyWhenDetailed) {
  EngineHarness h;
  h.definition("[INSTAL_1]\n");
  h.make_run("INSTAL_1", false)->run.report("Kopírujem súbor: a");
  EXPECT_TRUE(h.host.progress_lines.empty());
  // The second argument of make_run selects detailed reporting, and only a detailed run passes the
  // line to the host.
  h.make_run("INSTAL_1", true)->run.report("Kopírujem súbor: a");
  EXPECT_EQ(h.host.progress_lines, std::vector<std::string>{"Kopírujem súbor: a"});
}

TEST(ScriptRun, ProgressBarAdvancesByOneAndStopsAtItsMaximum) {
  EngineHarness h;
  h.definition("[INSTAL_1]\n");
  auto r = h.make_run();
  r->run.set_progress_maximum(2);
  r->run.advance();
  r->run.advance();
  // With a maximum of 2, the third step leaves the position at 2, yet the host still gets a bar
  // update {position, maximum, true} for each step.
  r->run.advance();
  EXPECT_EQ(r->run.progress_position(), 2);
  const std::vector<FakeEngineHost::Bar> expected{{1, 2, true}, {2, 2, true}, {2, 2, true}};
  EXPECT_EQ(h.host.bars, expected);
}

struct EnsureCase {
  const char* name;
  std::string given;       // below the test folder unless it starts with a drive
  bool create;
  std::string normalised;  // expected path afterwards, same prefix rule
  bool result;
  bool exists_after;
};

#ifndef _WIN32  // drive letters mapped through the environment are the Linux backend's
TEST(EnsureFolder, NormalisesInPlaceAndCreatesMissingParents) {
  EngineHarness h;
  h.dir.write("have/file.txt", "x");
  ::setenv("PARELIA_DRIVE_Q", (h.dir / "drive_q").c_str(), 1);
  // PARELIA_DRIVE_Q maps Q: to this folder, which must exist for the mapped case to succeed.
  std::filesystem::create_directories(h.dir / "drive_q");
  const std::string d = h.dir.path();
  // A path not ending in a separator gains "/", trailing blanks are trimmed and extra trailing
  // separators are cut to one. Doubled separators inside are kept, and the path is rewritten even
  // when the call fails.
  const std::vector<EnsureCase> cases{
      {"existing folder gets its separator", d + "have", false, d + "have/", true, true},
      {"blanks trimmed, extra separators cut", "  " + d + "have\\\\\\ ", false, d + "have\\", true, true},
      {"missing without create", d + "new1\\a", false, d + "new1\\a/", false, false},
      {"missing parents created", d + "new2\\a\\b\\c\\", true, d + "new2\\a\\b\\c\\", true, true},
      {"doubled separator inside", d + "new3\\\\x", true, d + "new3\\\\x/", true, true},
      {"below a file is impossible", d + "have\\file.txt\\sub", true, d + "have\\file.txt\\sub/", false,
       false},
      {"mapped drive letter", "Q:\\Parelia\\Data", true, "Q:\\Parelia\\Data/", true, true},
      {"unmapped drive letter", "W:\\Parelia", true, "W:\\Parelia/", false, false},
      {"empty stays empty", "   ", true, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.given;
    EXPECT_EQ(ensure_folder(h.files, path, c.create), c.result);
    EXPECT_EQ(path, c.normalised);
    if (!path.empty()) {
      EXPECT_EQ(h.files.dir_exists(path), c.exists_after);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(h.dir / "drive_q/Parelia/Data"));
  EXPECT_FALSE(std::filesystem::exists(h.dir / "new1"));
  ::unsetenv("PARELIA_DRIVE_Q");
}
#endif

}  // namespace
}  // namespace parelia
