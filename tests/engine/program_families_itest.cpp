// EXERUN and SUBRUN on real folders; EXERUN starts real programs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/families.h"
#include "platform/linux/linux_process.h"
#include "support/engine_harness.h"

namespace parelia {
namespace {

using testing::EngineHarness;

// A shell script below the test folder, executable unless `mode` says not.
std::string script(EngineHarness& h, const std::string& name, const std::string& body, mode_t mode = 0755) {
  const std::string path = h.dir.write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), mode);
  return path;
}

// A run whose programs are started for real.
struct RealRun {
  explicit RealRun(EngineHarness& h)
      : services{h.files, process, h.ui, h.clock, h.config, h.bkd, h.host},
        script(h.files, h.state.definition_file_path),
        run(h.state, services, script, h.state.installer_dir, true) {
    run.set_section("INSTAL_1");
  }
  platform::LinuxProcess process{0, nullptr};
  EngineServices services;
  IniFile script;
  ScriptRun run;
};

// Writes each argument on a line of args.txt beside the script, and their
// number into count.txt.
const char* kArgsScript =
    "d=$(dirname \"$0\"); : > \"$d/args.txt\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args.txt\"; done\n"
    "echo $# > \"$d/count.txt\"\n";

TEST(ExerunFamily, BaseFoldersAndParametersOfRealPrograms) {
  struct Case {
    const char* name;
    std::string keys;             // item 1 of the section
    std::string expected_line;    // progress line ("" = none)
    std::string args_file;        // where the program wrote its arguments
    std::string expected_args;
  };
  const Case cases[] = {
      // Only the exact "CI" selects the installation folder.
      {"lower-case ci is the source folder", "ER_PATH_1=ci\nER_SUB_1=args.sh\nER_PARAM_1=x",
       "Spúšťam program: {prog}args.sh s parametrami: x", "prog/args.txt", "x\n"},
      {"CI", "ER_PATH_1=CI\nER_SUB_1=args.sh\n", "Spúšťam program: {install}args.sh", "install/args.txt", ""},
      // Blanks only: no parameter part in the line and no argument.
      {"blank parameters", "ER_SUB_1=args.sh\nER_PARAM_1=   \t ", "Spúšťam program: {prog}args.sh", "prog/count.txt",
       "0\n"},
      // Windows quoting, and nothing a shell would act on.
      {"quoted parameters", "ER_SUB_1=args.sh\nER_PARAM_1=/s \"C:\\Program Files\\x\" a&b $HOME;id",
       "Spúšťam program: {prog}args.sh s parametrami: /s \"C:\\Program Files\\x\" a&b $HOME;id", "prog/args.txt",
       "/s\nC:\\Program Files\\x\na&b\n$HOME;id\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    script(h, "prog/args.sh", kArgsScript);
    script(h, "install/args.sh", kArgsScript);
    h.definition("[INSTAL_1]\nEXERUN=1\n" + c.keys + "\n");
    RealRun r(h);
    EXPECT_TRUE(make_exerun_family()->exec(r.run));
    std::string line = c.expected_line;
    for (auto [mark, folder] : {std::pair{"{prog}", h.dir / "prog/"}, std::pair{"{install}", h.dir / "install/"}})
      if (auto at = line.find(mark); at != std::string::npos) line.replace(at, std::string(mark).size(), folder);
    EXPECT_EQ(h.host.progress_lines, std::vector<std::string>{line});
    EXPECT_EQ(h.dir.read(c.args_file), c.expected_args);
    EXPECT_FALSE(r.run.failed());
    EXPECT_TRUE(h.ui.shown.empty());
  }
}

TEST(ExerunFamily, WaitsForTheProgramWhileTheWindowIsServed) {
  EngineHarness h;
  script(h, "prog/slow.sh", "sleep 2\necho done > \"$(dirname \"$0\")/done.txt\"\n");
  h.definition("[INSTAL_1]\nEXERUN=1\nER_SUB_1=slow.sh\n");
  RealRun r(h);
  EXPECT_TRUE(make_exerun_family()->exec(r.run));
  EXPECT_EQ(h.dir.read("prog/done.txt"), "done\n");  // ended before the step did
  EXPECT_GT(h.clock.pumps, 0u);                       // messages were processed meanwhile
}

TEST(ExerunFamily, AProgramThatCannotStartFailsTheRunButItGoesOn) {
  EngineHarness h;
  script(h, "prog/not-executable.sh", "exit 0\n", 0644);
  h.dir.write("prog/no-format.bin", "\x01\x02 not a program\n");
  ::chmod((h.dir / "prog/no-format.bin").c_str(), 0755);
  script(h, "prog/args.sh", kArgsScript);
  h.definition(
      "[INSTAL_1]\nEXERUN=3\nER_SUB_1=not-executable.sh\nER_SUB_2=no-format.bin\nER_SUB_3=args.sh\n"
      "ER_PARAM_3=ran\n");
  RealRun r(h);
  EXPECT_TRUE(make_exerun_family()->exec(r.run));
  EXPECT_TRUE(r.run.failed());
  ASSERT_EQ(h.ui.shown.size(), 2u);  // the system's reason for each, in a plain box
  for (const auto& shown : h.ui.shown) {
    EXPECT_EQ(shown.kind, "message");
    EXPECT_FALSE(shown.text.empty());
  }
  EXPECT_EQ(h.dir.read("prog/args.txt"), "ran\n");  // the next item still ran
}

TEST(ProgramFamilies, MissingFilesAndUnknownFoldersPrompt) {
  struct Case {
    const char* name;
    std::string section;
    std::vector<bool> answers;
    bool goes_on;
    std::vector<std::string> questions;  // texts, {prog} replaced
    bool failed;
  };
  const Case cases[] = {
      {"EXERUN folder is no file", "EXERUN=2\nER_SUB_1=sub\nER_SUB_2=missing.exe", {true, false}, false,
       {"Neexistuje spúšťaný súbor {prog}sub. Spustenie sa nevykoná. Mám pokračovať?",
        "Neexistuje spúšťaný súbor {prog}missing.exe. Spustenie sa nevykoná. Mám pokračovať?"},
       true},
      {"SUBRUN missing", "SUBRUN=1\nSR_SUB_1=readme.txt", {true}, true,
       {"Neexistuje spúšťaný súbor {prog}readme.txt. Spustenie sa nevykoná. Mám pokračovať?"}, true},
      // No server folder: nothing looked for or run below the current
      // folder, and each item fails with the folder prompt.
      {"unknown server folder", "EXERUN=1\nER_PATH_1=CS\nER_SUB_1=x.exe\nSUBRUN=1\nSR_PATH_1=CS\nSR_SUB_1=a.txt",
       {true, true}, true,
       {"Nastala chyba pri vytváraní zložky:  Mám pokračovať?", "Nastala chyba pri vytváraní zložky:  Mám pokračovať?"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    h.state.server_path = "";
    h.dir.write("prog/sub/x", "");
    h.definition("[INSTAL_1]\n" + c.section + "\n");
    h.ui.answers.assign(c.answers.begin(), c.answers.end());
    auto r = h.make_run();
    const bool went_on = make_exerun_family()->exec(r->run) && make_subrun_family()->exec(r->run);
    EXPECT_EQ(went_on, c.goes_on);
    std::vector<std::string> questions;
    for (auto q : c.questions) {
      if (const auto at = q.find("{prog}"); at != std::string::npos) q.replace(at, 6, h.dir / "prog/");
      questions.push_back(q);
    }
    EXPECT_EQ(h.ui.texts(), questions);
    EXPECT_EQ(r->run.failed(), c.failed);
    EXPECT_TRUE(h.process.started.empty());
    EXPECT_TRUE(h.process.opened_documents.empty());
  }
}

TEST(SubrunFamily, OpensTheDocumentAndGoesOnAtOnce) {
  EngineHarness h;
  h.dir.write("install/Dokumentácia/čítaj ma.txt", "x");
  h.definition("[INSTAL_1]\nSUBRUN=1\nSR_PATH_1=CI\nSR_SUB_1=dokumentácia\\čítaj ma.txt\n");
  auto r = h.make_run();
  EXPECT_TRUE(make_subrun_family()->exec(r->run));
  // Handed over as the disk names it.
  EXPECT_EQ(h.process.opened_documents, std::vector<std::string>{h.dir / "install/Dokumentácia/čítaj ma.txt"});
  EXPECT_EQ(h.host.progress_lines,
            std::vector<std::string>{"Spúšťam súbor: " + h.dir / "install/dokumentácia\\čítaj ma.txt"});
  EXPECT_FALSE(r->run.failed());
}

}  // namespace
}  // namespace parelia
