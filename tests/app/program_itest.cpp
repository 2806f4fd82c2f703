// The real program on a terminal, started as a user would start it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "support/installation.h"

namespace parelia {
namespace {

using namespace parelia::testing;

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
    if (c.definition) inst.dir.write("prog/instalator.ini", c.definition);
    ChildProcess run = inst.start(c.args);
    EXPECT_EQ(run.wait(), 2) << c.name;
    EXPECT_EQ(run.out(), c.out) << c.name;
    EXPECT_EQ(run.err(), "[Inštalačný modul] Inicializuje sa modul\n") << c.name;
    // Nothing of the workspace is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(inst.dir / "tmp")) << c.name;
  }
}

TEST(Program, SilentModeEndsWithoutAWindow) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n");
  ChildProcess run = inst.start({});
  EXPECT_EQ(run.wait(), 0);  // an installation without steps succeeds
  EXPECT_EQ(run.out(), "");
  EXPECT_TRUE(std::filesystem::is_empty(inst.dir / "tmp"));
}

TEST(Program, RunningSystemIsFoundAndNoEndsQuietly) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n");
  // Another process (this test) holds the business system's marker.
  std::filesystem::create_directories(inst.dir / "run/parelia");
  const std::string marker = inst.dir / "run/parelia/Obchodný modul systému Parela.lock";
  int fd = ::open(marker.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

  const auto start = std::chrono::steady_clock::now();
  ChildProcess run = inst.start({}, "n\n");
  EXPECT_EQ(run.wait(std::chrono::seconds(20)), 2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
  EXPECT_EQ(run.out(),
            "[CHYBA] Dokým je spustený systém Parelia nie je možné spúšťať inštalačné úlohy. Uzavrite všetky "
            "moduly a pokračujte tlačítkom Áno alebo ukončte inštalátor tlačítkom Nie\n");
  const std::string log = inst.dir.read("run.log");
  EXPECT_NE(log.find("[CHYBA] Dokým je spustený"), std::string::npos) << log;
  EXPECT_NE(log.find("-> Nie"), std::string::npos) << log;
  ::close(fd);

  // Once the system has ended, the same installation starts without a
  // question and runs.
  ChildProcess again = inst.start({});
  EXPECT_EQ(again.wait(), 0);
  EXPECT_EQ(again.out(), "");
}

}  // namespace
}  // namespace parelia
