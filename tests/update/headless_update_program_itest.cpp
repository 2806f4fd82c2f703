// Mode 21 without a display: the real program fetches the manifest and the
// package from the FTP server, reads the installed version from the TDS
// server, unpacks the package and runs its script, all on the terminal;
// and says so and ends well when no update is needed.
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/zip_write_archive.h"
#include "support/installation.h"
#include "support/tds_server.h"
#include "support/transfer_peers.h"

namespace parelia::testing {
namespace {

struct HeadlessUpdate {
  TdsServer database{std::string(TdsServer::kSystemSchema) +
                         "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\SYSDB.mdf');\n"
                         "INSERT INTO REGISTRE VALUES (1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7');\n",
                     {{"kramarova", "kramarova"}}};
  TempDir server_root;
  Installation inst{kOnTerminal};

  HeadlessUpdate() {
    // The package copies a file of its own into the installation folder.
    const std::string script = "[SETUP]\r\nNAZOV_SW=Parelia\r\n[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=" +
                               inst.dir / "install/" + "\r\nVERZIA=1\r\nSUBCOPY=1\r\nSC_ZDROJ_1=citajma.txt\r\n"
                               "SC_CIEL_CI_1=citajma.txt\r\n";
    server_root.write("srv/balik.zip",
                      zip::build_archive({{"first", "install.ini\r\ncitajma.txt"},
                                          {"install.ini", script},
                                          {"citajma.txt", "z balíka"}},
                                         zip::PackMethod::stored));
    server_root.write("srv/installs.ini", "[INSTALL_UPD]\r\nVERZIA=10\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=balik.zip\r\n");
    inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=21\r\nNAZOV_OKNA=Aktualizacia\r\n");
    // Before any installation folder is known the system configuration is
    // found in the working folder.
    inst.dir.write("work/config.ini", "[DATABAZY]\r\nBDS=SYSDB\r\nSQLK=" + database.prefix() + "\r\n");
  }

  ChildProcess start(FtpServer& ftp) {
    inst.extra_env["PARELIA_FTP_HOST"] = ftp.host();
    return ChildProcess({inst.program, "21", "--report", inst.dir / "report.json"}, inst.env(), {}, inst.dir / "work");
  }
};

TEST(HeadlessUpdate, Mode21InstallsThePackageOnTheTerminal) {
  HeadlessUpdate u;
  FtpServer ftp(u.server_root / "srv");
  ChildProcess run = u.start(ftp);
  ASSERT_EQ(run.wait(std::chrono::seconds(120)), 0) << run.out() << run.err() << u.inst.dir.read("run.log");
  EXPECT_EQ(ftp.count("RETR"), 2);
  EXPECT_EQ(u.database.statements(), std::vector<std::string>{"select * from REGISTRE ORDER BY ID_POLOZKA"});
  // The package's script ran and recorded the version it brings.
  EXPECT_EQ(u.inst.dir.read("install/citajma.txt"), "z balíka");
  EXPECT_NE(u.inst.dir.read("work/config.ini").find("FTP_VERZIA=1"), std::string::npos);
  const std::string report = u.inst.dir.read("report.json");
  EXPECT_NE(report.find("\"mode\": 21"), std::string::npos) << report;
  EXPECT_NE(report.find("\"kind\": \"copy\", \"family\": \"SUBCOPY\""), std::string::npos) << report;
}

TEST(HeadlessUpdate, NoUpdateNeededEndsWell) {
  HeadlessUpdate u;
  u.inst.dir.write("work/config.ini",
                   "[DATABAZY]\r\nBDS=SYSDB\r\nSQLK=" + u.database.prefix() + "\r\n[UPDATE]\r\nFTP_VERZIA=1\r\n");
  FtpServer ftp(u.server_root / "srv");
  ChildProcess run = u.start(ftp);
  ASSERT_EQ(run.wait(std::chrono::seconds(120)), 0) << run.out() << run.err();
  EXPECT_NE(run.out().find("Aktualizácia nie je potrebná."), std::string::npos) << run.out();
  EXPECT_EQ(ftp.count("RETR"), 1);  // the manifest only
  EXPECT_FALSE(u.inst.dir.exists("install/citajma.txt"));
}

TEST(HeadlessUpdate, AServerThatIsNotThereFails) {
  HeadlessUpdate u;
  u.inst.extra_env["PARELIA_FTP_HOST"] = "127.0.0.1:1";
  // The question whether to try again reads standard input: its end is No.
  ChildProcess run({u.inst.program, "21"}, u.inst.env(), {}, u.inst.dir / "work");
  EXPECT_EQ(run.wait(std::chrono::seconds(120)), 1) << run.out() << run.err();
  EXPECT_FALSE(u.inst.dir.exists("install/citajma.txt"));
}

}  // namespace
}  // namespace parelia::testing
