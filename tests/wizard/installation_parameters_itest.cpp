// Initial values of configuration inputs read from a database of the
// business system, through the real FreeTDS driver against the TDS test
// server.
#include <gtest/gtest.h>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "platform/odbc/odbc_connection.h"
#include "support/fake_ui.h"
#include "support/instant_clock.h"
#include "support/tds_server.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "wizard/installation_parameters.h"

namespace parelia::testing {
namespace {

// Seeds one database, UCTO, whose PARAMETRE table gives each input its own case: ID 1 holds one
// value, ID 99 has no row, ID 2 holds non-ASCII text, ID 3 holds a NULL and ID 4 has two rows. The
// table CHYBA does not exist at all.
const std::string kSeed = std::string(TdsServer::kSystemSchema) + R"(
INSERT INTO sysdatabases VALUES ('UCTO', 'C:\Data\UCTO.mdf');
CREATE TABLE PARAMETRE (ID INTEGER, VSTUP TEXT);
INSERT INTO PARAMETRE VALUES (1, '42'), (2, 'Účtovná jednotka'), (3, NULL), (4, 'druhý'), (4, 'tretí');
)";

// Members are built in declaration order, so state, files and ui exist before config takes them,
// and connection and config exist before bkd.
struct DatabaseInputs {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock clock;
  InstallerState state;
  SystemConfig config{state, files, ui};
  platform::OdbcConnection connection;
  TBKD_frm bkd{ui, connection, config, files};

  DatabaseInputs(const TdsServer& server, const std::string& password) {
    dir.write("tmp/.keep", "");
    // KE_DB=BDU in the definition names this key, so each input's query runs against database UCTO
    // on the server given by SQLK.
    dir.write("cfg/system.ini", "[DATABAZY]\nSQLK=" + server.prefix() + "\nBDU=UCTO\n");
    // There are seven inputs (KDEDIT=7). Traced from both tests, kinds 1 and 2 default to "0" and
    // kinds 3 and 4 to empty; input 7 has a kind but no query.
    dir.write("prog/instalator.INI",
              "[SETUP]\nSQL_SERVER=" + server.prefix() + "\nSQL_USER=sa\nSQL_PASS=" + password +
                  "\n[INSTAL_1]\nSHOW_SS=2\nSHOW_CC=1\nCESTA_CONFIG=" + dir.path() +
                  "cfg/system.ini\nKE_DB=BDU\nKDEDIT=7\n"
                  "KE_TYP_1=1\nKE_VST_1=select VSTUP from PARAMETRE where ID = 1\n"
                  "KE_TYP_2=2\nKE_VST_2=select VSTUP from PARAMETRE where ID = 99\n"
                  "KE_TYP_3=3\nKE_VST_3=select VSTUP from PARAMETRE where ID = 2\n"
                  "KE_TYP_4=4\nKE_VST_4=select VSTUP from CHYBA\n"
                  "KE_TYP_5=3\nKE_VST_5=select VSTUP from PARAMETRE where ID = 3\n"
                  "KE_TYP_6=4\nKE_VST_6=select VSTUP from PARAMETRE where ID = 4 order by VSTUP\n"
                  "KE_TYP_7=1\n");
    state.installer_dir = dir / "prog/";
    state.definition_file_path = dir / "prog/instalator.INI";
    state.installation_number = 1;
  }

  std::vector<std::string> values() const {
    std::vector<std::string> out;
    for (const auto& input : state.config_inputs) out.push_back(input.value);
    return out;
  }
};

TEST(InstallationParametersDatabase, ValuesOfTheFirstRowOnOneConnection) {
  TdsServer server(kSeed, {{"sa", "heslo"}});
  DatabaseInputs env(server, "heslo");

  // The count returned is the KDEDIT value, 7.
  EXPECT_EQ(Priprava_instal_parametrov(env.state, env.files, env.clock, env.config, env.bkd), 7);
  // No rows and a failing query keep the defaults; NULL reads as empty.
  EXPECT_EQ(env.values(),
            (std::vector<std::string>{"42", "0", "Účtovná jednotka", "", "", "druhý", "0"}));
  // One login comes first, then one statement for each input that has a query; input 7 sends
  // nothing, and all six statements share the one connection to UCTO.
  const std::vector<JournalEntry> expected{
      {"UCTO", "LOGIN sa"},
      {"UCTO", "select VSTUP from PARAMETRE where ID = 1"},
      {"UCTO", "select VSTUP from PARAMETRE where ID = 99"},
      {"UCTO", "select VSTUP from PARAMETRE where ID = 2"},
      {"UCTO", "select VSTUP from CHYBA"},
      {"UCTO", "select VSTUP from PARAMETRE where ID = 3"},
      {"UCTO", "select VSTUP from PARAMETRE where ID = 4 order by VSTUP"},
  };
  EXPECT_EQ(server.journal(), expected);
  // The failing CHYBA query opens no dialog.
  EXPECT_TRUE(env.ui.texts().empty());
  // The connection stays with the database service for later use.
  EXPECT_TRUE(env.bkd.ADOConnection1.Connected());
}

TEST(InstallationParametersDatabase, RefusedLoginIsSilentAndTriedForEveryInput) {
  TdsServer server(kSeed, {{"sa", "heslo"}});
  DatabaseInputs env(server, "zle");

  EXPECT_EQ(Priprava_instal_parametrov(env.state, env.files, env.clock, env.config, env.bkd), 7);
  EXPECT_EQ(env.values(), (std::vector<std::string>{"0", "0", "", "", "", "", "0"}));
  // The refused login is tried again for each of inputs 1 to 6; input 7, which has no query, tries
  // none, and every value keeps its kind's default.
  EXPECT_EQ(server.logins(), 6);
  EXPECT_TRUE(server.statements().empty());
  EXPECT_TRUE(env.ui.texts().empty());
}

}  // namespace
}  // namespace parelia::testing
