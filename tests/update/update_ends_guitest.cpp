// How an online update of mode 22 ends, with the real program under a
// virtual display: an installed system that is up to date ends on the
// success page, and a replacement of the installer hands over with status 0
// to a program (mode 23) that does not replace itself again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include "gui/gui_driver.h"
#include "gui/page_files.h"
#include "lib/zip_write_archive.h"
#include "support/installation.h"
#include "support/tds_server.h"
#include "support/transfer_peers.h"

namespace parelia::testing {
namespace {

using namespace std::chrono_literals;

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The system of version 10502007, with the online update of level 4 installed.
struct UpdateSetup {
  TdsServer database{std::string(TdsServer::kSystemSchema) +
                         "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\SYSDB.mdf');\n"
                         "INSERT INTO REGISTRE VALUES (1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7');\n",
                     {{"kramarova", "kramarova"}}};
  TempDir server_root;
  Installation inst{{{"PARELIA_UI", ""}}};
  std::string manifest;

  // `installer_version` is the installer version the manifest offers.
  explicit UpdateSetup(int installer_version) {
    std::ifstream program_file(PARELIA_INSTALATOR_PATH, std::ios::binary);
    const std::string built((std::istreambuf_iterator<char>(program_file)), {});
    server_root.write("srv/inst.zip", zip::build_archive({{"first", "install.exe"}, {"install.exe", built}},
                                                        zip::PackMethod::stored));
    inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=21\r\nNAZOV_OKNA=Aktualizacia\r\n");
    inst.dir.write("work/config.ini", "[DATABAZY]\r\nBDS=SYSDB\r\nSQLK=" + database.prefix() +
                                          "\r\n[UPDATE]\r\nFTP_VERZIA=4\r\n");
    manifest = inst.dir.write("m/installs.ini", "[INSTALL_UPD]\r\nVERZIA=" + std::to_string(installer_version) +
                                                    "\r\nSUBOR=inst.zip\r\n[10502007]\r\nVERZIA=4\r\n");
  }

  // Presses "Pokračuj" on the welcome page of the program's window.
  std::string continue_from_welcome() {
    const std::string window = find_window("Aktualizacia ver.:10", 40s);
    if (window.empty()) return window;
    wait_until([&] { return shows(inst.dir, 1); });
    std::this_thread::sleep_for(800ms);  // let the browser draw it
    for (int attempt = 0; attempt < 3 && !shows(inst.dir, 5); ++attempt) {
      click_at(window, kWelcomeContinueX, kWelcomeContinueY);
      wait_until([&] { return shows(inst.dir, 5); }, 10s);
    }
    return window;
  }

  // Answers "Aktualizácia nie je potrebná." and waits for the success page.
  bool success_page_after_not_needed() {
    const std::string dialog = find_window("^Aktualizacia$", 30s);
    if (dialog.empty()) return false;
    press(dialog, "Return");
    return wait_until([&] { return shows(inst.dir, 7); }, 20s);
  }

  // "Ukonč" on the result page, pressed again while it may still be drawn.
  void finish(const std::string& window, const std::function<bool()>& ended) {
    for (int attempt = 0; attempt < 3 && !ended(); ++attempt) {
      run_tool({"xdotool", "windowfocus", "--sync", window});
      click_at(window, kPageCornerX, kPageCornerY);
      run_tool({"xdotool", "key", "Tab", "Return"});
      wait_until(ended, 10s);
    }
  }
};

TEST(UpdateEndsGui, AnUpToDateSystemEndsOnTheSuccessPageWithStatusZero) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
  UpdateSetup s(10);
  ChildProcess run({s.inst.program, "22", "17", s.manifest}, s.inst.env(), {}, s.inst.dir / "work");

  const std::string window = s.continue_from_welcome();
  ASSERT_FALSE(window.empty()) << run.err() << s.inst.dir.read("run.log");
  ASSERT_TRUE(s.success_page_after_not_needed()) << s.inst.dir.read("run.log") << page_file(s.inst.dir);
  s.finish(window, [&] { return !run.running(); });
  EXPECT_EQ(run.wait(20s), 0) << s.inst.dir.read("run.log");
}

TEST(UpdateEndsGui, AHandOverEndsWithStatusZeroAndTheNewProgramDoesNotReplaceItselfAgain) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
  UpdateSetup s(11);
  FtpServer ftp(s.server_root / "srv");
  s.inst.extra_env["PARELIA_FTP_HOST"] = ftp.host();
  ChildProcess run({s.inst.program, "22", "17", s.manifest}, s.inst.env(), {}, s.inst.dir / "work");

  ASSERT_FALSE(s.continue_from_welcome().empty()) << run.err() << s.inst.dir.read("run.log");
  EXPECT_EQ(run.wait(60s), 0) << s.inst.dir.read("run.log");
  EXPECT_EQ(s.inst.dir.read("prog/instalator.old").size(), std::filesystem::file_size(PARELIA_INSTALATOR_PATH));

  // The new program, started with mode 23, goes on with the update itself.
  const std::string window = s.continue_from_welcome();
  ASSERT_FALSE(window.empty()) << s.inst.dir.read("run.log");
  ASSERT_TRUE(s.success_page_after_not_needed()) << s.inst.dir.read("run.log") << page_file(s.inst.dir);
  auto ended = [&] { return occurrences(s.inst.dir.read("run.log"), "Koniec, stav 0") == 2; };
  s.finish(window, ended);
  EXPECT_TRUE(wait_until(ended, 20s)) << s.inst.dir.read("run.log");
  EXPECT_EQ(ftp.count("RETR"), 1) << "the installer package was fetched once";
  EXPECT_EQ(occurrences(s.inst.dir.read("run.log"), " 23 17 "), 1u) << s.inst.dir.read("run.log");
}

}  // namespace
}  // namespace parelia::testing
