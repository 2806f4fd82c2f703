// `instalator --check` on definition files an administrator gets wrong,
// each finding with its line, and on every definition file we ship: those
// must check without an error.
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/encoding.h"
#include "support/silent_install_fixture.h"
#include "support/tds_server.h"
#include "support/transfer_peers.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

// One definition file and what the check must print. Each finding is searched for as a substring
// of stdout, so other output may appear as well. The exit status is 1 when there is an error and 0
// when there are warnings alone.
struct CheckCase {
  const char* name;
  std::string definition;  // Windows-1250 unless the case says otherwise
  std::vector<std::string> findings;  // lines the check must print
  int exit_status;
};

const std::string kSetup = "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n";

TEST(DefinitionCheck, FindsWhatARunWouldTripOver) {
  const std::vector<CheckCase> cases = {
      {"typo in a key", kSetup + "[INSTAL_1]\r\nSUBCOPY=1\r\nSC_ZDROJ1=a.txt\r\nSC_CIEL_CI_1=a.txt\r\n",
       {"instalator.INI:6: error: key SC_ZDROJ1 in [INSTAL_1] is not read by any setting or step family; "
        "did you mean SC_ZDROJ_1?"},
       1},
      {"count one too low", kSetup + "[INSTAL_1]\r\nDIR_MADE=1\r\nDIRMD_CI_1=A\r\nDIRMD_CI_2=B\r\n",
       {"instalator.INI:7: error: DIRMD_CI_2 is item 2 but DIR_MADE=1: it is never run"}, 1},
      {"nested count", kSetup + "[INSTAL_1]\r\nINIEDIT=1\r\nIE_SUB_CI_1=a.ini\r\nIE_POC_1=1\r\n"
                                "IE_SEKC_1_1=S\r\nIE_PARAM_1_1=K\r\nIE_HODN_1_1=V\r\nIE_SEKC_1_2=S\r\n",
       {"instalator.INI:11: error: IE_SEKC_1_2 is item 2 but IE_POC_1=1: it is never run"}, 1},
      {"missing source", kSetup + "[INSTAL_1]\r\nSUBCOPY=1\r\nSC_ZDROJ_1=files\\chyba.exe\r\nSC_CIEL_CI_1=x\r\n",
       {"instalator.INI:6: error: copy source @PROG@files\\chyba.exe does not exist"}, 1},
      {"not numbers and ranges",
       kSetup + "[INSTAL_1]\r\nSHOW_CI=7\r\nMENU_ZASTUP=x\r\nSUBDEL=1\r\nSD_CESTA_CI_1=a\r\n"
                "MENU_ZASTUP=1\r\n",
       {"instalator.INI:5: error: SHOW_CI=7 is outside its values (0 to 3)",
        "instalator.INI:6: error: MENU_ZASTUP=x is not a number; the program reads 0",
        "instalator.INI:9: warning: key MENU_ZASTUP is repeated in [INSTAL_1]; the program uses the first, at line 6"},
       1},
      {"shortcut type and mode", "[SETUP]\r\nINST_MOD=12\r\nINSTALACIE=1\r\n[INSTAL_1]\r\nMENU_ZASTUP=1\r\n"
                                 "MZ_SUB_CI_1=a.exe\r\nMZ_TYP_1=5\r\n",
       {"instalator.INI:2: error: INST_MOD=12 is outside its values (111, 10, 11, 20, 21, 30, 31, 40)",
        "instalator.INI:7: error: MZ_TYP_1=5 is outside its values (1 to 4)"},
       1},
      {"sections named and missing", "[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=2\r\n[INSTAL_1]\r\nSUBINST=2\r\n"
                                     "[SUBINST_1_1]\r\nDIR_MADE=0\r\n",
       {"instalator.INI:3: error: INSTALACIE=2 but [INSTAL_2] is missing",
        "instalator.INI:5: error: SUBINST names a missing section [SUBINST_1_2]"},
       1},
      {"lines the rules ignore", "; comment\r\nstray=1\r\n" + kSetup + "[INSTAL_1]\r\njust text\r\n[SETUP]\r\nX=1\r\n",
       {"instalator.INI:2: warning: line outside any section is ignored: stray=1",
        "instalator.INI:7: warning: line without '=' is ignored: just text",
        "instalator.INI:8: warning: section [SETUP] is repeated; the program reads only the first, at line 3"},
       0},
      {"mixed encodings", kSetup + "[INSTAL_1]\r\nNAZOV=Obchodn\xfd\r\nPOZNAMKA=\xc5\xa0kola\r\n",
       {"instalator.INI:6: error: the file mixes encodings: 1 line(s) are UTF-8, the rest Windows-1250"}, 1},
  };
  // Each case runs in a fresh installation folder, so no file carries over from one case to the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation inst(kOnTerminal);
    inst.dir.write("prog/instalator.INI", c.definition);
    ChildProcess run = inst.start({"--check"});
    EXPECT_EQ(run.wait(std::chrono::seconds(30)), c.exit_status) << run.out() << run.err();
    for (std::string finding : c.findings) {
      // The 6-character marker @PROG@ becomes this run's absolute prog folder, which differs for
      // each installation.
      if (auto at = finding.find("@PROG@"); at != std::string::npos) finding.replace(at, 6, inst.dir / "prog/");
      EXPECT_NE(run.out().find(finding), std::string::npos) << run.out();
    }
    // The check changes nothing: no workspace, no log.
    EXPECT_TRUE(fs::is_empty(inst.dir / "tmp"));
    EXPECT_FALSE(inst.dir.exists("run.log"));
  }
}

TEST(DefinitionCheck, OneInstallationJsonAndAnUnreadableFile) {
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI",
                 kSetup + "[INSTAL_1]\r\nDIR_MADE=1\r\nDIRMD_CI_1=A\r\n[INSTAL_2]\r\nSUBCOPY=\"x\"\r\n");
  // Installation 1 alone is clean; the whole file is not.
  EXPECT_EQ(inst.start({"--check", "1"}).wait(std::chrono::seconds(30)), 0);
  ChildProcess json = inst.start({"--check", "--format", "json"});
  EXPECT_EQ(json.wait(std::chrono::seconds(30)), 1);
  // The JSON output is one object on one line, holding the counts and the findings, with quotes in
  // the text escaped.
  EXPECT_EQ(json.out(),
            "{\"file\": \"instalator.INI\", \"readable\": true, \"errors\": 1, \"warnings\": 0, \"findings\": "
            "[{\"line\": 8, \"severity\": \"error\", \"text\": \"SUBCOPY=\\\"x\\\" is not a number; the program "
            "reads 0\"}]}\n");

  // Without the file, the check exits 2 and writes its error to stderr. The usage error of --check
  // together with --plan also exits 2.
  fs::remove(inst.dir / "prog/instalator.INI");
  ChildProcess missing = inst.start({"--check"});
  EXPECT_EQ(missing.wait(std::chrono::seconds(30)), 2);
  EXPECT_NE(missing.err().find("instalator.INI: error: the file cannot be read"), std::string::npos) << missing.err();
  EXPECT_EQ(inst.start({"--check", "--plan"}).wait(std::chrono::seconds(30)), 2);
}

TEST(DefinitionCheck, OnlineLogsIntoTheDatabasesAndFetchesTheManifest) {
  TdsServer server(std::string(TdsServer::kSystemSchema) + "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\SYSDB.mdf');\n",
                   {{"sa", "heslo"}});
  TempDir server_root;
  server_root.write("srv/installs.ini", "[INSTALL_UPD]\r\nVERZIA=10\r\n");
  FtpServer ftp(server_root / "srv");
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=111\r\nSQL_SERVER=" + server.prefix() + "\r\nSQL_USER=sa\r\nSQL_PASS=heslo\r\n"
                 "[INSTAL_1]\r\nSHOW_SS=1\r\nDBEDIT=2\r\nDE_NAME_1=SYSDB\r\nDE_EXPOC_1=1\r\nDE_EX_1_1_1=SELECT 1\r\n"
                 "DE_NAME_2=CHYBA\r\nDE_EXPOC_2=1\r\nDE_EX_2_1_1=SELECT 1\r\n");
  inst.extra_env["PARELIA_FTP_HOST"] = ftp.host();
  ChildProcess run = inst.start({"--check", "--online"});
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  EXPECT_NE(run.out().find("instalator.INI:12: error: database CHYBA not reached with the configured login"),
            std::string::npos)
      << run.out();
  // A database that is reached and a manifest that is fetched produce no finding.
  EXPECT_EQ(run.out().find("SYSDB"), std::string::npos) << run.out();
  EXPECT_EQ(run.out().find("manifest"), std::string::npos) << run.out();
  // The manifest installs.ini is fetched exactly once over FTP.
  EXPECT_EQ(ftp.count("RETR"), 1);
  // Logins only: the check runs no statement.
  EXPECT_TRUE(server.statements().empty());

  // With an update key the manifest must be signed by it.
  const std::string definition = inst.dir.read("prog/instalator.INI");
  // Puts UPDATE_KEY into [SETUP] and keeps the old text from INST_MOD on. The served manifest
  // stays unsigned, so the check must report it.
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nUPDATE_KEY=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n" +
                                            definition.substr(definition.find("INST_MOD")));
  ChildProcess keyed = inst.start({"--check", "--online", "1"});
  EXPECT_EQ(keyed.wait(std::chrono::seconds(60)), 1);
  EXPECT_NE(keyed.out().find("error: the update server's manifest is not signed, but an update key is set"),
            std::string::npos)
      << keyed.out();

  // Without the update server the manifest cannot be had.
  inst.extra_env["PARELIA_FTP_HOST"] = "127.0.0.1:1";
  ChildProcess offline = inst.start({"--check", "--online"});
  EXPECT_EQ(offline.wait(std::chrono::seconds(120)), 1);
  EXPECT_NE(offline.out().find("instalator.INI:1: error: the update server's manifest installs.ini could not be fetched"),
            std::string::npos)
      << offline.out();
}

// Shipped files must check clean. The demo must not give even a warning, because its stdout must
// be empty.
TEST(DefinitionCheck, EveryShippedDefinitionFileIsClean) {
  {
    SCOPED_TRACE("examples/demo");
    Installation inst(kOnTerminal);
    fs::copy(PARELIA_SOURCE_DIR "/examples/demo", inst.dir / "prog", fs::copy_options::recursive);
    ChildProcess run = inst.start({"--check"});
    EXPECT_EQ(run.wait(std::chrono::seconds(30)), 0) << run.out();
    EXPECT_EQ(run.out(), "");
  }
  {
    // Its second installation fails on purpose: a copy source is missing.
    SCOPED_TRACE("the silent-install fixture");
    SilentInstall s;
    ChildProcess run = s.inst.start({"--check", "1"});
    // Warnings are allowed here; only a line with error: fails the case.
    EXPECT_EQ(run.wait(std::chrono::seconds(30)), 0) << run.out();
    EXPECT_EQ(run.out().find("error:"), std::string::npos) << run.out();
  }
}

}  // namespace
}  // namespace parelia::testing
