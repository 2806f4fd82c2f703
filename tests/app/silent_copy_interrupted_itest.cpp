// `instalator 111` copying a large file with SUBCOPY while the test gets in
// its way: the program killed outright in the middle of the copy, and a file
// put under the destination's name while the copy runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>

#include "support/copy_watch.h"
#include "support/installation.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

struct LargeCopy {
  Installation inst{kOnTerminal};
  std::string install = inst.dir / "install/";

  LargeCopy() {
    make_sparse_file(inst.dir / "prog/velky.bin", off_t{256} << 20);
    fs::create_directories(install);
    inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=" +
                                              install + "\r\nSUBCOPY=1\r\nSC_ZDROJ_1=velky.bin\r\n"
                                              "SC_CIEL_CI_1=velky.bin\r\n");
  }
};

TEST(SilentCopyInterrupted, AKilledCopyNeverLeavesPartOfTheFileUnderItsName) {
  LargeCopy c;
  ChildProcess run = c.inst.start();
  const std::string seen = wait_for_copy_in_progress(c.install, "velky.bin");
  run.signal(SIGKILL);
  EXPECT_EQ(run.wait(std::chrono::seconds(20)), 128 + SIGKILL);
  EXPECT_TRUE(seen.starts_with(".velky.bin")) << seen;
  EXPECT_FALSE(fs::exists(c.install + "velky.bin"));
}

TEST(SilentCopyInterrupted, AFileThatAppearsUnderTheNameDuringTheCopyIsKept) {
  LargeCopy c;
  ChildProcess run = c.inst.start({}, "n\n");  // No at the copy prompt
  const std::string seen = wait_for_copy_in_progress(c.install, "velky.bin");
  c.inst.dir.write("install/velky.bin", "theirs");
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  EXPECT_TRUE(seen.starts_with(".velky.bin")) << seen;
  EXPECT_EQ(c.inst.dir.read("install/velky.bin"), "theirs");
  EXPECT_NE(run.out().find("[CHYBA] Nastala chyba pri kopírovaní: " + c.inst.dir / "prog/velky.bin" + " do " +
                           c.install + "velky.bin Mám pokračovať?"),
            std::string::npos)
      << run.out();
  // Nothing of the copy stays behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(c.install)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"velky.bin"});
}

}  // namespace
}  // namespace parelia::testing
