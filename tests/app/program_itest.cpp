// The real program on a terminal, started as a user would start it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/installation.h"

namespace parelia {
namespace {

using namespace parelia::testing;

// Each start-up failure prints its message on standard output with the "[Inštalátor]" prefix and
// ends with status 2. The initialisation line on standard error still appears.
TEST(Program, StartUpFailuresSpeakSlovakAndEndWithStatusTwo) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* definition;
    const char* out;
  } cases[] = {
      {"no definition file", {}, nullptr,
       "[Inštalátor] Nebolo možné načítať inicializčné parametre. Program sa nespustí.\n"},
      {"mode 12", {"12"}, "[SETUP]\r\nINST_MOD=10\r\n", "[Inštalátor] Nesprávny aplikačný mód. Program sa nespustí.\n"},
      {"wizard without display", {}, "[SETUP]\r\nINST_MOD=11\r\n",
       "[Inštalátor] Sprievodca inštaláciou sa zobrazuje v okne a potrebuje grafické prostredie. Spustite "
       "inštalátor na pracovnej ploche, alebo nainštalujte bez okna v tichom režime (mód 111).\n"},
  };
  for (const auto& c : cases) {
    Installation inst(kOnTerminal);
    // A null definition leaves prog/ without any ini file, which is the first case.
    if (c.definition) inst.dir.write("prog/instalator.ini", c.definition);
    ChildProcess run = inst.start(c.args);
    EXPECT_EQ(run.wait(), 2) << c.name;
    EXPECT_EQ(run.out(), c.out) << c.name;
    // All three cases expect the same standard-error text, so the initialisation line is written
    // before any of these failures.
    EXPECT_EQ(run.err(), "[Inštalačný modul] Inicializuje sa modul\n") << c.name;
    // Nothing of the workspace is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(inst.dir / "tmp")) << c.name;
  }
}

TEST(Program, SilentModeEndsWithoutAWindow) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  ChildProcess run = inst.start({});
  // An [INSTAL_1] section with no steps is enough for the silent run to end with status 0 and no
  // output.
  EXPECT_EQ(run.wait(), 0);  // an installation without steps succeeds
  EXPECT_EQ(run.out(), "");
  // tmp is empty afterwards, so the workspace made at start is removed after a successful run as
  // well.
  EXPECT_TRUE(std::filesystem::is_empty(inst.dir / "tmp"));
}

TEST(Program, RunningSystemIsFoundAndNoEndsQuietly) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  // Another process (this test) holds the business system's marker.
  std::filesystem::create_directories(inst.dir / "run/parelia");
  const std::string marker = inst.dir / "run/parelia/Obchodný modul systému Parela.lock";
  int fd = ::open(marker.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the test fail at once, instead of blocking, if the lock is already taken.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

  const auto start = std::chrono::steady_clock::now();
  // "n\n" on standard input is the No to the question shown after the probing.
  ChildProcess run = inst.start({}, "n\n");
  EXPECT_EQ(run.wait(std::chrono::seconds(20)), 2);
  // About three seconds of probing pass before the question; 2900 ms leaves slack for the timer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
  EXPECT_EQ(run.out(),
            "[CHYBA] Dokým je spustený systém Parelia nie je možné spúšťať inštalačné úlohy. Uzavrite všetky "
            "moduly a pokračujte tlačítkom Áno alebo ukončte inštalátor tlačítkom Nie\n");
  const std::string log = inst.dir.read("run.log");
  EXPECT_NE(log.find("[CHYBA] Dokým je spustený"), std::string::npos) << log;
  // The answer is logged as "-> Nie" next to the question.
  EXPECT_NE(log.find("-> Nie"), std::string::npos) << log;
  ::close(fd);

  // Once the system has ended, the same installation starts without a
  // question and runs.
  ChildProcess again = inst.start({});
  // With the lock released, the second start passes the guard without asking and ends with 0.
  EXPECT_EQ(again.wait(), 0);
  EXPECT_EQ(again.out(), "");
}

}  // namespace
// The mode comes either from the argument or from INST_MOD. All three cases must end as a wrong
// start with status 2 and the wrong-mode message.
TEST(Program, ModeNumbersNeverWrapIntoAnotherMode) {
  // 367 and -145 are 111 in eight bits: a silent installation nobody asked for.
  const struct {
    std::vector<std::string> args;
    const char* definition;
  } cases[] = {{{"367"}, "[SETUP]\r\n"}, {{"-145"}, "[SETUP]\r\n"}, {{}, "[SETUP]\r\nINST_MOD=367\r\n"}};
  for (const auto& c : cases) {
    Installation inst(kOnTerminal);
    inst.dir.write("prog/instalator.ini", c.definition);
    ChildProcess run = inst.start(c.args);
    EXPECT_EQ(run.wait(), 2) << c.definition;
    EXPECT_EQ(run.out(), "[Inštalátor] Nesprávny aplikačný mód. Program sa nespustí.\n") << c.definition;
  }
}

TEST(Program, OtherUsersFilesInTheTemporaryFolderAreNeitherObstacleNorLoss) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  // Every page-file number taken, and files that match the clean-up patterns.
  std::vector<std::string> theirs = {"report~final.lng", "notes~1.hlp", "old.lk~999"};
  // The names lk~1 to lk~255 take every number in that range, so the program cannot count on a
  // free number among them.
  for (int n = 1; n <= 255; ++n) theirs.push_back("a.lk~" + std::to_string(n));
  for (const auto& name : theirs) inst.dir.write("tmp/" + name, "theirs");

  ChildProcess run = inst.start({});
  EXPECT_EQ(run.wait(), 0);  // started, and the silent run of an empty script succeeded
  EXPECT_EQ(run.out(), "");
  // Each foreign file must keep its "theirs" content, including those whose names match the
  // clean-up patterns.
  for (const auto& name : theirs) EXPECT_EQ(inst.dir.read("tmp/" + name), "theirs") << name;
  // Nothing of ours is left beside them.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(inst.dir / "tmp")) {
    (void)entry;
    ++entries;
  }
  // An entry count equal to theirs.size() shows that the run removed all of its own files.
  EXPECT_EQ(entries, theirs.size());
}

TEST(Program, TheLogIsTheUsersAlone) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  // The first pass runs with no log. The second runs after the log has been made readable by
  // others, and both passes must end with mode 0600 and the line "Koniec, stav 0".
  for (bool existing : {false, true}) {
    // chmod in the second pass changes the log the first pass created.
    if (existing) ::chmod((inst.dir / "run.log").c_str(), 0644);  // left open by an older run
    ChildProcess run = inst.start({});
    EXPECT_EQ(run.wait(), 0);
    struct stat st;
    ASSERT_EQ(::stat((inst.dir / "run.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << existing;
    EXPECT_NE(inst.dir.read("run.log").find("Koniec, stav 0"), std::string::npos);
  }
}

TEST(Program, HelpAndVersionAnswerOnStandardOutput) {
  Installation inst(kOnTerminal);
  for (const char* option : {"--help", "-h"}) {
    ChildProcess run = inst.start({option});
    EXPECT_EQ(run.wait(), 0) << option;
    // rfind with a position of 0 checks that the output starts with the usage line.
    EXPECT_EQ(run.out().rfind("Usage: instalator [MODE [ARGUMENTS]]\n", 0), 0u) << run.out();
    // The help must mention the silent mode, the environment variables and the meaning of status
    // 2.
    for (const char* mentioned : {"111 [N]", "PARELIA_DRIVE_", "PARELIA_LOG", "TMPDIR", "2  start-up failed"})
      EXPECT_NE(run.out().find(mentioned), std::string::npos) << mentioned;
    EXPECT_EQ(run.err(), "");
  }
  ChildProcess version = inst.start({"--version"});
  EXPECT_EQ(version.wait(), 0);
  EXPECT_EQ(version.out(), "instalator 10\n");
  // Only alone: with a mode besides, it is a wrong start as before.
  ChildProcess mixed = inst.start({"--help", "10"});
  EXPECT_EQ(mixed.wait(), 2);
}

TEST(Program, OfTwoSpellingsOfAFileTheFirstInByteOrderIsTakenAndLogged) {
  Installation inst(kOnTerminal);
  // Neither is spelt as the program asks ("instalator.INI").
  inst.dir.write("prog/INSTALATOR.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  inst.dir.write("prog/instalator.ini", "[SETUP]\r\nINST_MOD=12\r\n");
  ChildProcess run = inst.start({});
  EXPECT_EQ(run.wait(), 0);
  EXPECT_EQ(run.out(), "");
  const std::string log = inst.dir.read("run.log");
  const std::string line = "Nejednoznačný názov " + (inst.dir / "prog/instalator.INI") + ", použije sa " +
                           (inst.dir / "prog/INSTALATOR.INI");
  const auto first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  // Searching again from first + 1 proves the ambiguity note is logged only once.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged more than once";
}

}  // namespace parelia
