// The self-replacement from end to end: the main window fetches an installer
// package carrying a copy of the built program from the FTP server, puts it
// in place of the running program and starts it for real.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "lib/zip_write_archive.h"
#include "platform/linux/curl_transfer.h"
#include "platform/linux/linux_program_launch.h"
#include "support/app_harness.h"
#include "support/scoped_environment.h"
#include "support/transfer_peers.h"

namespace parelia::testing {
namespace {

TEST(SelfReplacementProgram, NewProgramRunsWithMode23AndTheOldOneCloses) {
  AppHarness app;
  TempDir server_root;
  std::ifstream program_file(PARELIA_INSTALATOR_PATH, std::ios::binary);
  const std::string built((std::istreambuf_iterator<char>(program_file)), {});
  ASSERT_FALSE(built.empty());
  server_root.write("srv/inst.zip", zip::build_archive({{"first", "install.exe"}, {"install.exe", built}},
                                                      zip::PackMethod::stored));
  FtpServer server(server_root / "srv");

  app.dir.write("prog/instalator", "old program");
  app.definition("[SETUP]\r\nINST_MOD=21\r\n");
  const std::string manifest = app.dir.write("m/installs.ini", "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\n");
  app.process.args = {"22", "17", manifest};
  app.process.env["PARELIA_FTP_HOST"] = server.host();
  app.state.application_mode = 22;
  app.state.update_id = 17;
  app.state.manifest_path = manifest;
  app.state.definition_file_path = app.dir / "prog/instalator.INI";

  // The new program runs on the console (it cannot show its wizard here)
  // and tells in its log how it was started.
  ScopedEnvironment environment({{"PARELIA_LOG", app.dir / "new.log"},
                                 {"PARELIA_UI", "console"},
                                 {"DISPLAY", ""},
                                 {"WAYLAND_DISPLAY", ""},
                                 {"TMPDIR", app.dir / "newtmp"}});
  std::filesystem::create_directories(app.dir / "newtmp");
  platform::CurlFtpClient ftp;
  platform::CurlHttpClient http;
  platform::LinuxProgramLauncher launcher;
  MainWindowParts parts;
  parts.ftp = &ftp;
  parts.http = &http;
  parts.launcher = &launcher;
  auto window = app.main_window(parts);

  EXPECT_FALSE(window->online_update()->Prepare_from_ftp());

  EXPECT_TRUE(app.ui.texts().empty()) << "no message, and the close asks nothing";
  EXPECT_TRUE(app.window.closed);
  EXPECT_EQ(app.state.application_mode, 255);
  EXPECT_EQ(app.dir.read("prog/instalator.old"), "old program");
  EXPECT_EQ(app.dir.read("prog/instalator"), built);
  struct stat info {};
  ASSERT_EQ(::stat((app.dir / "prog/instalator").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_TRUE(server.wait_for("QUIT")) << "the closing window says goodbye to the server";

  const std::string expected = "Štart: " + (app.dir / "prog/instalator") + " 23 17 " + manifest;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (app.dir.read("new.log").find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(app.dir.read("new.log").find(expected), std::string::npos) << app.dir.read("new.log");
  // prln~1 is the package folder; the installer package had prln~2.
  EXPECT_TRUE(app.dir.exists("tmp/prln~1"));
  EXPECT_FALSE(app.dir.exists("tmp/prln~2")) << "the installer package's folder is gone";
}

}  // namespace
}  // namespace parelia::testing
