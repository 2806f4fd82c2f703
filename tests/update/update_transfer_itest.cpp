// Downloads from the update server against real peers: pyftpdlib with the
// built-in account and Python's HTTP server, both on 127.0.0.1.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>

#include "platform/linux/curl_transfer.h"
#include "platform/linux/glib_clock.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/transfer_peers.h"
#include "lib/sha256.h"
#include "update/update_transfer.h"

namespace parelia::testing {
namespace {

// These are the expected message texts: one of the three questions appears per failed attempt, and
// kFailed ends each failed download whose messages are checked here.
constexpr const char* kConnectQuestion = "Nepodarilo sa nadviazať spojenie. Mám sa o to pokúsiť znovu?";
constexpr const char* kDownloadQuestion = "Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?";
constexpr const char* kFailed = "Aktualizácia sa skončila s chybou.";
constexpr const char* kNoSpaceQuestion =
    "Na disku nie je dosť voľného miesta na stiahnutie súboru. Mám sa o to pokúsiť znovu?";

// Deterministic bytes that vary along the file: byte i is (i * 7919) >> 3 cut to a char, so i = 1
// gives 989, stored as 221. A byte range written at the wrong offset would therefore not match the
// server copy.
std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

// One transfer service on real clients, the server files in dir/srv/ and the
// package folder dir/pkg/.
struct TransferRig {
  // Members are built in declaration order, so state, files and ui exist before window takes
  // references to them. The transfer is made last, in the constructor, once every part is ready.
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

  // ftp_host is host:port for the FTP client and http_base is the prefix for HTTP names.
  // real_clock picks GlibClock over InstantClock for tests that measure time, and cap is the
  // download bound passed in UpdateEndpoints.
  explicit TransferRig(const std::string& ftp_host, const std::string& http_base = {}, bool real_clock = false,
                       std::uint64_t cap = PARELIA_DOWNLOAD_CAP_DEFAULT) {
    dir.write("srv/.keep", "");
    dir.write("pkg/.keep", "");
    // The cast gives both branches of the conditional the type Clock&, which InstantClock and
    // GlibClock would not share on their own.
    platform::Clock& clock = real_clock ? static_cast<platform::Clock&>(real) : instant;
    transfer = std::make_unique<UpdateTransfer>(state, files, ui, clock, ftp, http, window,
                                                UpdateEndpoints{ftp_host, http_base, cap});
  }
  std::string target(const std::string& name) { return dir / ("pkg/" + name); }
  // What the package folder holds besides the marker file.
  std::vector<std::string> package_files() {
    // The .keep marker is left out, so an empty result means no downloaded or partial file
    // remains.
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
  // Both RETR commands run on the one session opened by the first call.
  EXPECT_EQ(server.count("LOGIN qz418276"), 1);
  EXPECT_EQ(server.count("RETR"), 2);
  EXPECT_TRUE(rig.ui.texts().empty());
  EXPECT_EQ(rig.package_files(), (std::vector<std::string>{"balik.zip", "installs.ini"}));

  // disconnect ends the session with QUIT before the connection closes, as the server journal
  // shows.
  rig.transfer->disconnect();
  EXPECT_TRUE(server.wait_for("QUIT"));
  EXPECT_TRUE(server.wait_for("DISCONNECT"));
}

TEST(UpdateTransfer, RefusedLoginAnsweredYesThenNo) {
  TempDir root;
  root.write("srv/installs.ini", "x");
  // The server is started with a password the client does not use, so each login is refused. Yes
  // retries the connection, the second question gets no, and the run ends with kFailed after two
  // refused logins.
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
  // Port 1 refuses at once, and with no answers queued the single question leads straight to
  // kFailed.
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
  // A missing file is asked for again on the same session: there is one login, and a SIZE request
  // per attempt.
  EXPECT_EQ(server.count("LOGIN qz418276"), 1);
  EXPECT_EQ(server.count("SIZE"), 2);
  EXPECT_TRUE(rig.package_files().empty()) << "no partial file is left behind";
}

TEST(UpdateTransfer, ProgressOfATwoMebibyteFile) {
  TempDir root;
  root.write("srv/velky.zip", pattern_bytes(2097152));
  // The file is served at 1 MiB a second with the real clock, so 2 MiB takes long enough for
  // several progress rebuilds.
  FtpServer server(root / "srv", 1024 * 1024);  // about two seconds
  TransferRig rig(server.host(), {}, true);
  const auto start = std::chrono::steady_clock::now();

  ASSERT_TRUE(rig.transfer->Stiahni_subor("velky.zip", rig.target("velky.zip")));

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(rig.dir.read("pkg/velky.zip"), root.read("srv/velky.zip"));
  ASSERT_GE(rig.window.shown.size(), 3u) << "the page follows the transfer";
  const std::regex line("Sťahovanie súboru: ([0-9]+)% z 2048 kB, rýchlosť: [0-9]+,[0-9]{2} KB/s");
  int previous = -1;
  // Every rebuild shows page 5 and a line matching the format, with a percentage that never falls.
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
  // Once done, the transfer fields are reset: nothing is running and the size is 0.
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
  // on_pump runs while the client waits. The first call after the progress page appears plays the
  // close once: it sets abort_requested and disconnects.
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
  // At 512 KiB a second the 4 MiB file needs eight seconds, so finishing under six shows the abort
  // cut it short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << "the transfer was aborted";
  // Yes on the download question goes back to connecting, which fails at
  // once while the window closes.
  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kConnectQuestion, kFailed}));
  EXPECT_FALSE(rig.ftp.connected());
  EXPECT_TRUE(server.wait_for("DISCONNECT"));
  // The retry after yes never logs in again, and no part of the file stays in pkg.
  EXPECT_EQ(server.count("LOGIN qz418276"), 1);
  EXPECT_TRUE(rig.package_files().empty());
  EXPECT_FALSE(rig.transfer->transfer_running);
}

TEST(UpdateTransfer, CloseAcceptedBeforeTheTransferStaysInForce) {
  TempDir root;
  root.write("srv/installs.ini", "x");
  FtpServer server(root / "srv");
  TransferRig rig(server.host());
  // The flag is set before the call, so no login is tried. The connect question is still shown,
  // and the flag is not cleared.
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
  // The first hex digit is switched from 0 to 1, or set to 0 otherwise, so wrong always differs
  // from right.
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
  // Each name with a separator, a drive part, a dot entry or nothing at all is refused before any
  // connection. Only kFailed is shown, and the server journal stays empty.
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
  // The FTP host points at port 1, so only the HTTP path can succeed. http_base ends with update/,
  // and the name is appended to it.
  TransferRig rig("127.0.0.1:1", http.base() + "update/");
  rig.state.download_via_http = true;

  EXPECT_TRUE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));
  EXPECT_EQ(rig.dir.read("pkg/installs.ini"), "[INSTALL_UPD]\r\n");

  rig.ui.answers = {true, false};
  EXPECT_FALSE(rig.transfer->Stiahni_subor("chyba.zip", rig.target("chyba.zip")));
  // No connection question: the FTP path is never taken.
  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kDownloadQuestion, kFailed}));
  // The file from the first call stays, and the failed second call leaves nothing.
  EXPECT_EQ(rig.package_files(), std::vector<std::string>{"installs.ini"});
}

TEST(UpdateTransfer, ACutTransferIsContinuedOnYes) {
  const std::string bytes = pattern_bytes(3 * 1024 * 1024 + 17);
  for (const bool over_http : {false, true}) {
    SCOPED_TRACE(over_http ? "HTTP" : "FTP");
    TempDir root;
    root.write("srv/update/velky.zip", bytes);
    // Both servers drop the connection once, partway through the file. The single yes answer
    // resumes the download instead of starting over.
    FtpServer ftp_server(root / "srv/update", 0, "brelok", {"--cut-once"});
    HttpServer http_server(root / "srv", {"--cut-once"});
    TransferRig rig(ftp_server.host(), http_server.base() + "update/");
    rig.state.download_via_http = over_http;
    rig.ui.answers = {true};

    EXPECT_TRUE(rig.transfer->Stiahni_subor("velky.zip", rig.target("velky.zip")));

    EXPECT_EQ(rig.dir.read("pkg/velky.zip"), bytes);
    EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{kDownloadQuestion});
    EXPECT_EQ(rig.package_files(), std::vector<std::string>{"velky.zip"});
    // half is (3 * 1048576 + 17) / 2 = 1572872 in integer division, the offset the HTTP range
    // request is expected to start from.
    const std::string half = std::to_string(bytes.size() / 2);
    if (over_http) {
      EXPECT_EQ(http_server.journal().count("RANGE bytes=" + half + "-"), 1);
    } else {
      EXPECT_EQ(ftp_server.count("REST"), 1);
      EXPECT_EQ(ftp_server.count("LOGIN qz418276"), 2) << "the dropped connection is made again";
    }
  }
}

TEST(UpdateTransfer, PastTheBoundNothingIsLeft) {
  TempDir root;
  root.write("srv/update/dlhy.zip", pattern_bytes(3 * 1024 * 1024));
  root.write("srv/update/installs.ini", pattern_bytes(1024 * 1024 + 1));
  FtpServer ftp_server(root / "srv/update");
  HttpServer http_server(root / "srv", {"--endless", "nekonecny.zip"});
  struct Case {
    const char* name;
    bool over_http;
    const char* file;
    std::uint64_t max_size;  // 0: the cap of 2 MiB
  } cases[] = {{"announced larger than the cap", false, "dlhy.zip", 0},
               {"endless, no size announced", true, "nekonecny.zip", 0},
               {"a manifest over 1 MiB", true, "installs.ini", 1024 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case runs with a cap of 2 MiB. dlhy.zip announces 3 MiB, nekonecny.zip never ends and
    // sends no size, and installs.ini is 1 MiB + 1 against its own max_size of 1 MiB.
    TransferRig rig(ftp_server.host(), http_server.base() + "update/", false, 2 * 1024 * 1024);
    rig.state.download_via_http = c.over_http;
    const auto start = std::chrono::steady_clock::now();

    EXPECT_FALSE(rig.transfer->Stiahni_subor(c.file, rig.target(c.file), {}, c.max_size));

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "stopped, not run out";
    // With no answers queued, each breach shows one download question and then kFailed.
    EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kDownloadQuestion, kFailed}));
    EXPECT_TRUE(rig.package_files().empty()) << "the partial file is removed";
  }
}

TEST(UpdateTransfer, HttpProgressAndEscapedNames) {
  TempDir root;
  // The space, the accented letter and the # have to travel in the request path. The server
  // journal is expected to record the name as written.
  const std::string name = "balík 1#.zip";
  root.write("srv/update/" + name, pattern_bytes(2097152));
  HttpServer http(root / "srv");
  TransferRig rig("127.0.0.1:1", http.base() + "update/");
  rig.state.download_via_http = true;

  ASSERT_TRUE(rig.transfer->Stiahni_subor(name, rig.target(name)));

  EXPECT_EQ(rig.dir.read("pkg/" + name), root.read("srv/update/" + name));
  EXPECT_EQ(http.journal().count("GET /update/" + name), 1);
  ASSERT_FALSE(rig.window.shown.empty());
  EXPECT_TRUE(std::regex_match(rig.window.shown.back().progress_text,
                               std::regex("Sťahovanie súboru: 100% z 2048 kB, rýchlosť: [0-9]+,[0-9]{2} KB/s")))
      << rig.window.shown.back().progress_text;
}

// A test authority and a certificate for 127.0.0.1 that it signed, made
// with openssl in `folder`.
void make_test_authority(const std::string& folder) {
  const std::string commands =
      "cd '" + folder + "' && "
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=parelia-test-ca -keyout ca.key -out ca.pem "
      "&& openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr "
      "&& printf 'subjectAltName=IP:127.0.0.1\n' > san.ext "
      "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile san.ext "
      "-out server.pem";
  // Runs the chain in a shell and fails the test if it does not finish with status 0 within 60
  // seconds, showing its error output.
  ChildProcess openssl({"/bin/sh", "-c", commands});
  ASSERT_EQ(openssl.wait(std::chrono::seconds(60)), 0) << openssl.err();
}

TEST(UpdateTransfer, HttpsCheckedAgainstTheTrustStore) {
  TempDir root;
  root.write("srv/update/installs.ini", "[INSTALL_UPD]\r\n");
  root.write("ca/.keep", "");
  make_test_authority(root / "ca");
  HttpServer https(root / "srv", {"--cert", root / "ca/server.pem", "--key", root / "ca/server.key"}, true);

  struct Case {
    const char* name;
    std::string bundle;
    bool ok;
  } cases[] = {{"the test authority is trusted", root / "ca/ca.pem", true},
               {"the system store alone does not know it", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // CURL_CA_BUNDLE names the bundle for each case and the SSL_ variables are emptied. The
    // expected results rely on the client taking its trust from these.
    ScopedEnvironment environment({{"CURL_CA_BUNDLE", c.bundle}, {"SSL_CERT_FILE", ""}, {"SSL_CERT_DIR", ""}});
    TransferRig rig("127.0.0.1:1", https.base() + "update/");
    rig.state.download_via_http = true;
    EXPECT_EQ(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")), c.ok);
    if (c.ok) {
      EXPECT_EQ(rig.dir.read("pkg/installs.ini"), "[INSTALL_UPD]\r\n");
    }
  }
}

TEST(UpdateTransfer, AServerThatStoppedAnsweringIsLeftWithinTwoSeconds) {
  TempDir root;
  root.write("srv/installs.ini", "x");
  FtpServer server(root / "srv");
  TransferRig rig(server.host());
  ASSERT_TRUE(rig.transfer->Stiahni_subor("installs.ini", rig.target("installs.ini")));
  // SIGSTOP freezes the server with the session still open, so the QUIT sent by disconnect is
  // never answered.
  server.signal(SIGSTOP);
  const auto start = std::chrono::steady_clock::now();

  rig.transfer->disconnect();

  const auto waited = std::chrono::steady_clock::now() - start;
  // SIGCONT resumes the server right after the measurement so it can be shut down.
  server.signal(SIGCONT);
  // Two seconds of waiting for the answer, and some room for a busy machine.
  EXPECT_LT(waited, std::chrono::milliseconds(3500)) << "not the two minutes of a default goodbye";
  EXPECT_FALSE(rig.ftp.connected());
}

TEST(UpdateTransfer, TooLittleRoomOnTheDiskStopsTheDownload) {
  TempDir root;
  root.write("srv/velky.zip", pattern_bytes(24 * 1024 * 1024));
  FtpServer server(root / "srv");
  TransferRig rig(server.host());
  // A small file system of its own for the package folder: 80 MiB, of
  // which 64 MiB must stay free.
  if (::mount("tmpfs", (rig.dir / "pkg").c_str(), "tmpfs", 0, "size=80m") != 0)
    GTEST_SKIP() << "a small file system needs the right to mount one";
  // The tmpfs holds 80 MiB, and the 24 MiB file would leave 56 MiB, under the 64 MiB that must
  // stay free. So the no-space question is shown, and the queued no ends the download.
  rig.ui.answers = {false};

  EXPECT_FALSE(rig.transfer->Stiahni_subor("velky.zip", rig.target("velky.zip")));

  EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kNoSpaceQuestion, kFailed}));
  EXPECT_TRUE(rig.package_files().empty());
  ::umount((rig.dir / "pkg").c_str());
}

}  // namespace
}  // namespace parelia::testing
