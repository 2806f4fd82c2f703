// `instalator 111` on a terminal with a folder name that carries terminal
// control sequences: the prompt shows them as visible escapes, so a name
// can neither clear the screen nor write a fake result over it.
#include <gtest/gtest.h>

#include "support/installation.h"

namespace parelia::testing {
namespace {

TEST(ConsoleControlCharacters, APromptShowsThemAsVisibleEscapes) {
  Installation inst(kOnTerminal);
  // The folder cannot be made: a file stands where its parent should be.
  inst.dir.write("install/blok", "");
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=" +
                     inst.dir / "install/" + "\r\nDIR_MADE=1\r\nDIRMD_CI_1=blok\\\x1b[2J\x1b[H\x07Hotovo\x7f\r\n");
  ChildProcess run = inst.start({"111", "1"}, "n\n");
  EXPECT_EQ(run.wait(), 1) << run.out() << run.err();

  const std::string out = run.out();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find('\x07'), std::string::npos) << out;
  EXPECT_EQ(out.find('\x7f'), std::string::npos) << out;
  EXPECT_NE(out.find("[CHYBA] Nastala chyba pri vytváraní zložky: "), std::string::npos) << out;
  EXPECT_NE(out.find("blok\\^[[2J^[[H^GHotovo^?"), std::string::npos) << out;
  // One line per prompt, ended by the system's own line break only.
  EXPECT_EQ(out.back(), '\n');
}

}  // namespace
}  // namespace parelia::testing
