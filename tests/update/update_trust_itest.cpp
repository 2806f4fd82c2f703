// The trust policy of the online update against pyftpdlib: with an update
// key, only a manifest signed by it is read, and every package it names
// must carry its SHA-256 key; without one, everything works as before. And
// parelia-pack's keygen, sign and verify as a publisher runs them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "lib/base64.h"
#include "lib/ed25519.h"
#include "lib/ini_file.h"
#include "lib/sha256.h"
#include "lib/zip_write_archive.h"
#include "platform/linux/curl_transfer.h"
#include "platform/odbc/odbc_connection.h"
#include "support/child_process.h"
#include "support/fake_process.h"
#include "support/fake_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/transfer_peers.h"
#include "update/manifest_signature.h"
#include "update/online_update_run.h"
#include "update/update_transfer.h"

namespace parelia::testing {
namespace {

// The rig's system file names no database, so a manifest that passes every trust check ends with
// this message; a case expecting it is an accepted one.
constexpr const char* kVersionUnknown =
    "Nebolo možné zistiť verziu nainštalovaného systému. Aktualizácia sa skončila s chybou.";
constexpr const char* kUnsigned = "Zoznam aktualizácií nie je podpísaný. Aktualizácia sa skončila s chybou.";
constexpr const char* kBadSignature =
    "Podpis zoznamu aktualizácií nie je platný. Aktualizácia sa skončila s chybou.";
// The command-line cases expect this limit to hold even without a key.
constexpr const char* kTooLarge = "Zoznam aktualizácií je väčší ako 1 MB. Aktualizácia sa skončila s chybou.";
constexpr const char* kBadKey = "Kľúč na overenie aktualizácií nie je platný. Aktualizácia sa skončila s chybou.";
// Names inst.zip, the package every manifest in these cases lists.
constexpr const char* kNoDigest =
    "Zoznam aktualizácií neudáva kľúč SHA-256 súboru inst.zip. Aktualizácia sa skončila s chybou.";

// Signs exactly the body manifest_body_for_signing extracts and puts the base64 signature back as
// the manifest's signature line.
std::string sign(const std::string& manifest, const Ed25519KeyPair& key) {
  const std::string body = manifest_body_for_signing(manifest);
  return with_signature_line(body, base64_encode(*ed25519_sign(key.secret, body)));
}

// The online update on the real FTP client, the definition file beside the
// program naming the update key (or none).
struct TrustRig {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock clock;
  FakeProcess process;
  InstallerState state;
  platform::OdbcConnection sql;
  SystemConfig config{state, files, ui};
  TBKD_frm bkd{ui, sql, config, files};
  FakeUpdateWindow window{state, files, ui, dir / "tmp/"};
  // Real clients, so the FTP cases go to a live server and its RETR count.
  platform::CurlFtpClient ftp;
  platform::CurlHttpClient http;
  FakeLauncher launcher;
  // Built in the constructor, once the definition file and host are in place.
  std::unique_ptr<UpdateTransfer> transfer;
  std::unique_ptr<OnlineUpdateRun> update;

  // An empty key writes a [SETUP] section with no UPDATE_KEY line.
  TrustRig(const std::string& host, const std::string& update_key) {
    dir.write("tmp/.keep", "");
    // The program file that must still read "old program" after every case.
    process.program = dir.write("prog/instalator", "old program");
    state.definition_file_path =
        dir.write("prog/instalator.INI", "[SETUP]\r\n" + (update_key.empty() ? "" : "UPDATE_KEY=" + update_key + "\r\n"));
    state.definition_file = std::make_unique<IniFile>(files, state.definition_file_path);
    state.definition_file_open = true;
    // A system without its database named: the version stays unknown, so
    // an accepted manifest ends with that message.
    state.config_path = dir.write("sys/system.ini", "[DATABAZY]\r\n");
    state.application_mode = 21;
    // The host under test and an empty HTTP base.
    transfer = std::make_unique<UpdateTransfer>(state, files, ui, clock, ftp, http, window,
                                                UpdateEndpoints{host, ""});
    update = std::make_unique<OnlineUpdateRun>(
        state, OnlineUpdateRun::Parts{files, ui, process, launcher, config, bkd, *transfer, window});
  }
};

TEST(UpdateTrust, ManifestsAndPackagesOnlyWithTheKeysTheInstallerHolds) {
  const Ed25519KeyPair publisher = *ed25519_generate(), stranger = *ed25519_generate();
  const std::string installer_package =
      zip::build_archive({{"first", "readme.txt"}, {"readme.txt", "no program"}}, zip::PackMethod::stored);
  const std::string digest = sha256_hex(installer_package.data(), installer_package.size());
  const std::string with_digest = "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\nSUBOR_SHA256=" + digest + "\r\n";
  const std::string without_digest = "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\n";
  std::string changed = sign(with_digest, publisher);
  // Index 8 of "VERZIA=11" is its second '1', so the signed body now says version 12 under a
  // signature made for 11.
  changed[changed.find("VERZIA=11") + 8] = '2';

  struct Case {
    const char* name;
    std::string manifest;
    bool key_set;
    std::string message;
    // 2 is the manifest and inst.zip; 1 means the manifest was refused before any package was
    // fetched.
    int fetched;  // files fetched from the server, the manifest included
  } cases[] = {
      {"signed by the publisher", sign(with_digest, publisher), true, kVersionUnknown, 2},
      {"one byte changed", changed, true, kBadSignature, 1},
      {"unsigned", with_digest, true, kUnsigned, 1},
      {"signed by another key", sign(with_digest, stranger), true, kBadSignature, 1},
      {"a package without its SHA-256 key", sign(without_digest, publisher), true, kNoDigest, 1},
      {"no key: one byte changed", changed, false, kVersionUnknown, 2},
      {"no key: unsigned, without digest", without_digest, false, kVersionUnknown, 2},
      {"no key: another key", sign(with_digest, stranger), false, kVersionUnknown, 2},
  };
  // Each case gets its own server root with the manifest and package, and its own rig.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    root.write("srv/installs.ini", c.manifest);
    root.write("srv/inst.zip", installer_package);
    FtpServer server(root / "srv");
    // With a key, the rig holds the base64 public key of the publisher, never the stranger's.
    TrustRig rig(server.host(), c.key_set ? base64_encode(publisher.public_key) : "");

    // False in every case: a refused manifest stops the update, and an accepted one stops on the
    // unknown version.
    EXPECT_FALSE(rig.update->Prepare_from_ftp());

    EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(server.count("RETR"), c.fetched);
    // Nothing is launched and the program file keeps its content, whatever the case.
    EXPECT_TRUE(rig.launcher.started.empty());
    EXPECT_EQ(rig.dir.read("prog/instalator"), "old program");
  }
}

// Mode 22 with manifest_path takes the manifest from a file; the host passed to the rig is not
// what these cases check.
TEST(UpdateTrust, ManifestsGivenOnTheCommandLine) {
  const Ed25519KeyPair publisher = *ed25519_generate();
  const std::string plain = "[INSTALL_UPD]\r\nVERZIA=10\r\n";
  struct Case {
    const char* name;
    std::string manifest;
    std::string key;
    std::string message;
  } cases[] = {
      {"signed", sign(plain, publisher), base64_encode(publisher.public_key), kVersionUnknown},
      {"unsigned", plain, base64_encode(publisher.public_key), kUnsigned},
      {"no key, unsigned", plain, "", kVersionUnknown},
      {"a key that is no key", sign(plain, publisher), "abc", kBadKey},
      {"larger than 1 MiB, even without a key", plain + std::string(1024 * 1024, ';'), "", kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrustRig rig("127.0.0.1:1", c.key);
    rig.state.application_mode = 22;
    // Set after the rig is built, before the update runs.
    rig.state.manifest_path = rig.dir.write("m/installs.ini", c.manifest);

    EXPECT_FALSE(rig.update->Prepare_from_ftp());

    EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{c.message});
  }
}

// The tool is looked for in tools beside the folder of the built installer.
std::string pack_tool() {
  return (std::filesystem::path(PARELIA_INSTALATOR_PATH).parent_path() / "tools" / "parelia-pack").string();
}

// Runs the tool with the given arguments, waiting up to 30 s, and returns the wait result; the
// test treats 0 as success.
int run_pack(const std::vector<std::string>& args) {
  std::vector<std::string> argv{pack_tool()};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess tool(argv);
  return tool.wait(std::chrono::seconds(30));
}

TEST(PareliaPackSigning, KeygenSignVerifyRoundTrip) {
  if (!std::filesystem::exists(pack_tool())) GTEST_SKIP() << "parelia-pack is not built at " << pack_tool();
  TempDir dir;
  // The manifest starts with a signature line already, so sign must replace a line rather than add
  // one.
  const std::string manifest = dir.write("installs.ini", "[INSTALL_UPD]\r\nVERZIA=10\r\n; ed25519: c3RhbGU=\r\n");

  ASSERT_EQ(run_pack({"keygen", dir / "kanal"}), 0);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "kanal.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the secret key is the owner's alone";
  const auto public_key = base64_decode(dir.read("kanal.pub"));
  ASSERT_TRUE(public_key);
  // An Ed25519 public key is 32 bytes.
  EXPECT_EQ(public_key->size(), 32u);
  EXPECT_NE(run_pack({"keygen", dir / "kanal"}), 0) << "an existing key is never replaced";

  // The line the manifest came with does not verify against the new key.
  EXPECT_NE(run_pack({"verify", manifest, dir / "kanal.pub"}), 0);
  ASSERT_EQ(run_pack({"sign", manifest, dir / "kanal.key"}), 0);
  // Signing a second time must also replace the line written by the first.
  ASSERT_EQ(run_pack({"sign", manifest, dir / "kanal.key"}), 0);
  const std::string signed_manifest = dir.read("installs.ini");
  EXPECT_EQ(signed_manifest.rfind("[INSTALL_UPD]\r\nVERZIA=10\r\n; ed25519: ", 0), 0u) << "the old line is replaced";
  // Three newlines: two body lines and one signature line, so no signature line was added twice.
  EXPECT_EQ(std::count(signed_manifest.begin(), signed_manifest.end(), '\n'), 3);
  EXPECT_EQ(run_pack({"verify", manifest, dir / "kanal.pub"}), 0);
  // The installer's own check agrees with the tool on the signed file.
  EXPECT_EQ(check_manifest_signature(signed_manifest, *public_key), ManifestCheck::good);

  ASSERT_EQ(run_pack({"keygen", dir / "iny"}), 0);
  EXPECT_NE(run_pack({"verify", manifest, dir / "iny.pub"}), 0);
  std::string changed = signed_manifest;
  // One character of the section header, changed after signing.
  changed[5] = 'X';
  dir.write("installs.ini", changed);
  EXPECT_NE(run_pack({"verify", manifest, dir / "kanal.pub"}), 0);
}

}  // namespace
}  // namespace parelia::testing
