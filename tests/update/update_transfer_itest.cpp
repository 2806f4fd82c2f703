// Downloads from the update server against real peers: pyftpdlib with the
// built-in account and Python's HTTP server, both on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "platform/linux/curl_transfer.h"
#include "platform/linux/glib_clock.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/transfer_peers.h"
#include "update/sha256.h"
#include "update/update_transfer.h"

namespace parelia::testing {
namespace {

constexpr const char* kConnectQuestion = "Nepodarilo sa nadviazať spojenie. Mám sa o to pokúsiť znovu?";
constexpr const char* kDownloadQuestion = "Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?";
constexpr const char* kFailed = "Aktualizácia sa skončila s chybou.";

std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

// One transfer service on real clients, the server files in dir/srv/ and the
// package folder dir/pkg/.
struct TransferRig {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock instant;
  platform::GlibClock real;
  InstallerState state;
  FakeUpdateWindow window{state, files, ui};
  platform::CurlFtpClient ftp;
  platform::CurlHttpClient http;
  std::unique_ptr<UpdateTransfer> transfer;

  explicit TransferRig(const std::string& ftp_host, const std::string& http_base = {}, bool real_clock = false) {
    dir.write("srv/.keep", "");
    dir.write("pkg/.keep", "");
    platform::Clock& clock = real_clock ? static_cast<platform::Clock&>(real) : instant;
    transfer = std::make_unique<UpdateTransfer>(state, files, ui, clock, ftp, http, window,
                                                UpdateEndpoints{ftp_host, http_base});
  }
  std::string target(const std::string& name) { return dir / ("pkg/" + name); }
  // What the package folder holds besides the marker file.
  std::vector<std::string> package_files() {
    std::vector<std::string> names;
    for (const auto& e : files.list(dir / "pkg/", "*"))
      if (e.name != ".keep") names.push_back(e.name);
    return names;
  }
};

TEST(UpdateTransfer, TwoDownloadsShareOneLoginAndTheCloseSaysQuit) {
  TempDir root;
  root.write("srv/installs.ini", "[INSTALL_UPD]\r\nVERZIA=10\r\n");
  root.write("srv/balik.zip", pattern_bytes(300000));
  FtpServer server(root / "srv");
  TransferRig rig(server.host());

  EXPECT_TRUE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));
  EXPECT_TRUE(rig.transfer->Stiahni_subor("balik.zip", rig.target("balik.zip")));

  EXPECT_EQ(rig.dir.read("pkg/installs.ini"), root.read("srv/installs.ini"));
  EXPECT_EQ(rig.dir.read("pkg/balik.zip"), root.read("srv/balik.zip"));
  EXPECT_EQ(server.count("LOGIN qz418276"), 1);
  EXPECT_EQ(server.count("RETR"), 2);
  EXPECT_TRUE(rig.ui.texts().empty());
  EXPECT_EQ(rig.package_files(), (std::vector<std::string>{"balik.zip", "installs.ini"}));

  rig.transfer->disconnect();
  EXPECT_TRUE(server.wait_for("QUIT"));
  EXPECT_TRUE(server.wait_for("DISCONNECT"));
}

TEST(UpdateTransfer, RefusedLoginAnsweredYesThenNo) {
  TempDir root;
  root.write("srv/installs.ini", "x");
  FtpServer server(root / "srv", 0, "ine-heslo");
  TransferRig rig(server.host());
  rig.ui.answers = {true, false};

  EXPECT_FALSE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));

  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kConnectQuestion, kConnectQuestion, kFailed}));
  EXPECT_EQ(rig.ui.shown[0].caption, "Sťahovanie súborov");
  EXPECT_TRUE(server.wait_for("LOGIN FAILED qz418276", 2));
  EXPECT_TRUE(rig.package_files().empty());
}

TEST(UpdateTransfer, UnreachableServerAsksToConnectAgain) {
  TransferRig rig("127.0.0.1:1");
  EXPECT_FALSE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));
  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kConnectQuestion, kFailed}));
}

TEST(UpdateTransfer, MissingFileAsksAgainOnTheSameConnection) {
  TempDir root;
  root.write("srv/ine.zip", "x");
  FtpServer server(root / "srv");
  TransferRig rig(server.host());
  rig.ui.answers = {true, false};

  EXPECT_FALSE(rig.transfer->Stiahni_subor("chyba.zip", rig.target("chyba.zip")));

  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kDownloadQuestion, kFailed}));
  EXPECT_EQ(server.count("LOGIN qz418276"), 1);
  EXPECT_EQ(server.count("SIZE"), 2);
  EXPECT_TRUE(rig.package_files().empty()) << "no partial file is left behind";
}

TEST(UpdateTransfer, ProgressOfATwoMebibyteFile) {
  TempDir root;
  root.write("srv/velky.zip", pattern_bytes(2097152));
  FtpServer server(root / "srv", 1024 * 1024);  // about two seconds
  TransferRig rig(server.host(), {}, true);
  const auto start = std::chrono::steady_clock::now();

  ASSERT_TRUE(rig.transfer->Stiahni_subor("velky.zip", rig.target("velky.zip")));

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(rig.dir.read("pkg/velky.zip"), root.read("srv/velky.zip"));
  ASSERT_GE(rig.window.shown.size(), 3u) << "the page follows the transfer";
  const std::regex line("Sťahovanie súboru: ([0-9]+)% z 2048 kB, rýchlosť: [0-9]+,[0-9]{2} KB/s");
  int previous = -1;
  for (const auto& shown : rig.window.shown) {
    EXPECT_EQ(shown.page, 5);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(shown.progress_text, match, line)) << shown.progress_text;
    const int percent = std::stoi(match[1]);
    EXPECT_GE(percent, previous);
    previous = percent;
  }
  EXPECT_EQ(previous, 100) << "the last rebuild shows the whole file";
  EXPECT_LT(std::stoi(std::regex_replace(rig.window.shown.front().progress_text, line, "$1")), 100);
  // About ten rebuilds a second plus the last one, not one per block.
  EXPECT_LE(rig.window.shown.size(), static_cast<std::size_t>(elapsed.count() / 100 + 2));
  EXPECT_FALSE(rig.transfer->transfer_running);
  EXPECT_EQ(rig.transfer->transfer_size, 0);
}

TEST(UpdateTransfer, WindowClosedDuringATransfer) {
  TempDir root;
  root.write("srv/velky.zip", pattern_bytes(4 * 1024 * 1024));
  FtpServer server(root / "srv", 512 * 1024);  // eight seconds if nothing stops it
  TransferRig rig(server.host());
  // The user closes the window as soon as the progress page shows: the close
  // request sets the flag and disconnects, from inside the client's wait.
  bool closed = false;
  rig.instant.on_pump = [&] {
    if (closed || rig.window.shown.empty()) return;
    closed = true;
    rig.state.abort_requested = true;
    rig.transfer->disconnect();
  };
  rig.ui.answers = {true, false};
  const auto start = std::chrono::steady_clock::now();

  EXPECT_FALSE(rig.transfer->Stiahni_subor("velky.zip", rig.target("velky.zip")));

  EXPECT_TRUE(closed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << "the transfer was aborted";
  // Yes on the download question goes back to connecting, which fails at
  // once while the window closes.
  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kConnectQuestion, kFailed}));
  EXPECT_FALSE(rig.ftp.connected());
  EXPECT_TRUE(server.wait_for("DISCONNECT"));
  EXPECT_EQ(server.count("LOGIN qz418276"), 1);
  EXPECT_TRUE(rig.package_files().empty());
  EXPECT_FALSE(rig.transfer->transfer_running);
}

TEST(UpdateTransfer, CloseAcceptedBeforeTheTransferStaysInForce) {
  TempDir root;
  root.write("srv/installs.ini", "x");
  FtpServer server(root / "srv");
  TransferRig rig(server.host());
  rig.state.abort_requested = true;

  EXPECT_FALSE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));

  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kConnectQuestion, kFailed}));
  EXPECT_EQ(server.count("LOGIN qz418276"), 0);
  EXPECT_TRUE(rig.state.abort_requested);
}

TEST(UpdateTransfer, DigestFromTheManifestIsChecked) {
  TempDir root;
  const std::string bytes = pattern_bytes(70000);
  root.write("srv/balik.zip", bytes);
  FtpServer server(root / "srv");
  Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  const std::string right = sha.hex_digest();
  std::string upper = right;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string wrong = right;
  wrong[0] = wrong[0] == '0' ? '1' : '0';

  struct Case {
    std::string digest;
    bool ok;
  } cases[] = {{right, true}, {" " + upper + " ", true}, {wrong, false}, {"abc", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digest);
    TransferRig rig(server.host());
    EXPECT_EQ(rig.transfer->Stiahni_subor("balik.zip", rig.target("balik.zip"), c.digest), c.ok);
    if (c.ok) {
      EXPECT_EQ(rig.dir.read("pkg/balik.zip"), bytes);
    } else {
      EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kFailed}));
      EXPECT_TRUE(rig.package_files().empty()) << "a refused file is never put in place";
    }
  }
}

TEST(UpdateTransfer, NamesWithAFolderPartAreNeverFetched) {
  TempDir root;
  root.write("srv/x", "x");
  FtpServer server(root / "srv");
  for (const std::string name : {"../x", "..\\..\\x", "a/x", "C:x", "..", ".", ""}) {
    SCOPED_TRACE(name);
    TransferRig rig(server.host());
    EXPECT_FALSE(rig.transfer->Stiahni_subor(name, rig.target(name)));
    EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kFailed}));
  }
  EXPECT_TRUE(server.journal().empty());
}

TEST(UpdateTransfer, HttpDownloadFromTheBaseAddress) {
  TempDir root;
  root.write("srv/update/installs.ini", "[INSTALL_UPD]\r\n");
  HttpServer http(root / "srv");
  TransferRig rig("127.0.0.1:1", http.base() + "update/");
  rig.state.download_via_http = true;

  EXPECT_TRUE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));
  EXPECT_EQ(rig.dir.read("pkg/installs.ini"), "[INSTALL_UPD]\r\n");

  rig.ui.answers = {true, false};
  EXPECT_FALSE(rig.transfer->Stiahni_subor("chyba.zip", rig.target("chyba.zip")));
  // No connection question: the FTP path is never taken.
  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kDownloadQuestion, kFailed}));
  EXPECT_EQ(rig.package_files(), std::vector<std::string>{"installs.ini"});
}

}  // namespace
}  // namespace parelia::testing
