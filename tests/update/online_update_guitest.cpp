// The online update of mode 21 from end to end: the real program under a
// virtual display fetches the manifest and a package made with parelia-pack
// from the FTP server, reads the installed version from the TDS server,
// unpacks the package into its numbered folder and runs its install.ini,
// whose EXERUN starts a script from the package.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "gui/gui_driver.h"
#include "gui/page_files.h"
#include "support/installation.h"
#include "support/tds_server.h"
#include "support/transfer_peers.h"

namespace parelia::testing {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> package_folders(const TempDir& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir / "tmp", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename().string().starts_with("prln~")) found.push_back(it->path().string());
  return found;
}

TEST(OnlineUpdateGui, Mode21InstallsThePackageFromTheServer) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
  TdsServer database(std::string(TdsServer::kSystemSchema) +
                         "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\SYSDB.mdf');\n"
                         "INSERT INTO REGISTRE VALUES (1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7');\n",
                     {{"kramarova", "kramarova"}});
  TempDir server_root;
  server_root.write("pack/install.ini",
                    "[SETUP]\r\nNAZOV_OKNA=Aktualizacia\r\nNAZOV_SW=Parelia\r\n[INSTAL_1]\r\nNAZOV=Balik z internetu\r\n"
                    "VERZIA=1\r\nEXERUN=1\r\nER_SUB_1=spust.sh\r\nER_PARAM_1=zbalika\r\n");
  server_root.write("pack/citajma.txt", "z balíka");
  // Written without the execute permission, as every file of a package
  // made on the system is; it runs in the program's working folder.
  server_root.write("pack/spust.sh", "#!/bin/sh\necho \"$1\" > spustene.txt\n");
  server_root.write("srv/installs.ini",
                    "[INSTALL_UPD]\r\nVERZIA=10\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=balik.zip\r\n");
  ASSERT_EQ(ChildProcess({PARELIA_PACK_PATH, "create", server_root / "srv/balik.zip", server_root / "pack/install.ini",
                          server_root / "pack/citajma.txt", server_root / "pack/spust.sh"})
                .wait(),
            0);
  FtpServer ftp(server_root / "srv");

  Installation inst({{"PARELIA_UI", ""}, {"PARELIA_FTP_HOST", ftp.host()}});
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=21\r\nNAZOV_OKNA=Aktualizacia\r\n");
  // Before any installation folder is known the system configuration is
  // found in the working folder.
  inst.dir.write("work/config.ini", "[DATABAZY]\r\nBDS=SYSDB\r\nSQLK=" + database.prefix() + "\r\n");
  std::vector<std::string> argv{inst.program};
  ChildProcess run(argv, inst.env(), {}, inst.dir / "work");

  const std::string window = find_window("Aktualizacia ver.:10", 40s);
  ASSERT_FALSE(window.empty()) << run.err() << inst.dir.read("run.log");
  ASSERT_TRUE(wait_until([&] { return shows(inst.dir, 1); })) << inst.dir.read("run.log");
  std::this_thread::sleep_for(800ms);  // let the browser draw it
  // A real click on the drawn "Pokračuj"; tried again while the page is still being drawn.
  for (int attempt = 0; attempt < 3 && !shows(inst.dir, 5); ++attempt) {
    click_at(window, kWelcomeContinueX, kWelcomeContinueY);
    wait_until([&] { return shows(inst.dir, 5) || shows(inst.dir, 7); }, 10s);
  }

  ASSERT_TRUE(wait_until([&] { return shows(inst.dir, 7); }, 60s)) << inst.dir.read("run.log") << page_file(inst.dir);
  EXPECT_GT(screenshot("online-update-success.png"), 0u);
  EXPECT_EQ(ftp.count("RETR"), 2);
  EXPECT_EQ(ftp.count("LOGIN qz418276"), 1);
  const auto folders = package_folders(inst.dir);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folders[0] + "/install.ini"));
  EXPECT_TRUE(std::filesystem::exists(folders[0] + "/citajma.txt"));
  EXPECT_EQ(inst.dir.read("work/spustene.txt"), "zbalika\n");
  EXPECT_EQ(database.statements(), std::vector<std::string>{"select * from REGISTRE ORDER BY ID_POLOZKA"});
  // The package's script ran: it records the version it brings.
  EXPECT_NE(inst.dir.read("work/config.ini").find("FTP_VERZIA=1"), std::string::npos) << inst.dir.read("work/config.ini");

  // "Ukonč" on the success page closes the window without a question; pressed
  // again while the page may still be being drawn.
  for (int attempt = 0; attempt < 3 && run.running(); ++attempt) {
    run_tool({"xdotool", "windowfocus", "--sync", window});
    click_at(window, kPageCornerX, kPageCornerY);
    run_tool({"xdotool", "key", "Tab", "Return"});
    wait_until([&] { return !run.running(); }, 10s);
  }
  EXPECT_EQ(find_window("Ukončenie aplikácie", 1s), "");
  EXPECT_EQ(run.wait(20s), 0) << inst.dir.read("run.log") << page_file(inst.dir);
  const std::string log = inst.dir.read("run.log");
  EXPECT_EQ(log.find("Naozaj chcete"), std::string::npos) << log;
  // Pages rebuilt in quick succession never lose a frame load of their own.
  EXPECT_EQ(log.find("zastavená: file:"), std::string::npos) << log;
  EXPECT_TRUE(package_folders(inst.dir).empty()) << "the package folder is gone after the close";
  EXPECT_TRUE(ftp.wait_for("QUIT"));
}

}  // namespace
}  // namespace parelia::testing
