// The database restore and the close-time update record, against the TDS
// test server through the real FreeTDS driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/update_record.h"
#include "db_test_env.h"
#include "platform/odbc/odbc_connection.h"
#include "support/tds_server.h"

namespace parelia::testing {
namespace {

// These texts must match the server journal exactly, including the double spaces in the RESTORE
// statement.
const std::string kBackup = "C:\\x\\dbres.bak";
const std::string kRestoreStatement =
    "RESTORE DATABASE [BKD-3] FROM  DISK = N'C:\\x\\dbres.bak' WITH  FILE = 1,  NOUNLOAD, "
    "REPLACE, STATS = 10";
const std::string kLoginCheck = "SELECT COUNT(*) AS x FROM syslogins WHERE (dbname = 'BKD-3')";
const std::string kPathCheck = "SELECT FILENAME FROM sysdatabases WHERE NAME = 'BKD-3'";

std::string seed(const std::string& rows) {
  return std::string(TdsServer::kSystemSchema) + rows;
}

// Puts the backup where the server reads "C:\x\dbres.bak".
void place_backup(const TdsServer& server) {
  std::filesystem::create_directories(server.folder() / "C" / "x");
  std::ofstream(server.folder() / "C" / "x" / "dbres.bak") << "backup";
}

// The stored file path has spaces around it, and the restore still goes ahead. The only syslogins
// row belongs to another database, so the login check counts none.
TEST(Restore, RestoresAndMapsTheApplicationLogin) {
  // The backup has no user for the login, so sp_dropuser fails and is ignored.
  TdsServer server(seed("INSERT INTO sysdatabases VALUES ('BKD-3', '  D:\\Data\\BKD-3.mdf ');"
                        "INSERT INTO syslogins VALUES ('jano', 'INE');"),
                   {{"sa", "heslo"}});
  place_backup(server);
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});

  EXPECT_TRUE(env.bkd->Restore(server.prefix(), "BKD-3", "sa", "heslo", kBackup));

  // Four batches run on MASTER. A second login then goes to the restored database, which maps the
  // application login as db_owner.
  const std::vector<JournalEntry> expected = {
      {"MASTER", "LOGIN sa"},
      {"MASTER", kLoginCheck},
      {"MASTER", kPathCheck},
      {"MASTER", kRestoreStatement},
      {"BKD-3", "LOGIN sa"},
      {"BKD-3", "sp_dropuser 'kramarova'"},
      {"BKD-3", "sp_grantdbaccess 'kramarova'"},
      {"BKD-3", "sp_addrolemember 'db_owner', 'kramarova'"},
  };
  EXPECT_EQ(server.journal(), expected);
  EXPECT_TRUE(env.ui.shown.empty());
  EXPECT_FALSE(connection.is_open());
  EXPECT_FALSE(env.bkd->ADOQuery13.Active());
}

// Inside string literals the apostrophe is doubled. Inside the bracketed database identifier the
// "]" is doubled instead and the apostrophe stays single.
TEST(Restore, ApostrophesAndBracketsStayInsideTheirLiterals) {
  const std::string name = "O'Brien]x";
  TdsServer server(seed("INSERT INTO sysdatabases VALUES ('O''Brien]x', 'D:\\Data\\x.mdf');"),
                   {{"sa", "heslo"}});
  std::filesystem::create_directories(server.folder() / "C" / "x" / "O'Brien");
  std::ofstream(server.folder() / "C" / "x" / "O'Brien" / "db.bak") << "backup";
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});

  EXPECT_TRUE(env.bkd->Restore(server.prefix(), name, "sa", "heslo", "C:\\x\\O'Brien\\db.bak"));

  const std::vector<std::string> statements = server.statements();
  ASSERT_GE(statements.size(), 3u);
  EXPECT_EQ(statements[0], "SELECT COUNT(*) AS x FROM syslogins WHERE (dbname = 'O''Brien]x')");
  EXPECT_EQ(statements[1], "SELECT FILENAME FROM sysdatabases WHERE NAME = 'O''Brien]x'");
  EXPECT_EQ(statements[2],
            "RESTORE DATABASE [O'Brien]]x] FROM  DISK = N'C:\\x\\O''Brien\\db.bak' WITH  FILE = 1,  "
            "NOUNLOAD, REPLACE, STATS = 10");
  EXPECT_TRUE(env.ui.texts().empty());
}

// Logins whose dbname is bkd-3 still count for BKD-3, while the login of BKD-2 does not. The
// ending follows Slovak plurals: 1 takes the first form, 2 to 4 the second, and 5 and more, for
// example 12, the third.
TEST(Restore, RefusesWhileLoginsWorkWithTheDatabase) {
  struct Case {
    int logins;
    std::string ending;
  };
  const Case cases[] = {{1, "1 užívateľ."}, {2, "2 užívatelia."}, {4, "4 užívatelia."},
                        {5, "5 užívateľov."}, {12, "12 užívateľov."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logins);
    std::string rows = "INSERT INTO sysdatabases VALUES ('BKD-3', 'D:\\Data\\BKD-3.mdf');"
                       "INSERT INTO syslogins VALUES ('iny', 'BKD-2');";
    for (int i = 0; i < c.logins; ++i)
      rows += "INSERT INTO syslogins VALUES ('u" + std::to_string(i) + "', 'bkd-3');";
    TdsServer server(seed(rows), {{"sa", "heslo"}});
    place_backup(server);
    platform::OdbcConnection connection;
    DbTestEnv env(connection, {});
    // The status shown first becomes shown[0], so the refusal must hide it (shown[1]) before the
    // message (shown[2]).
    env.bkd->Hlaska(true, "Inštalačný modul", "Inicializuje sa modul");

    EXPECT_FALSE(env.bkd->Restore(server.prefix(), "BKD-3", "sa", "heslo", kBackup));

    ASSERT_EQ(env.ui.shown.size(), 3u);
    EXPECT_EQ(env.ui.shown[1].kind, "status-hidden");
    EXPECT_EQ(env.ui.shown[2].kind, "message");
    EXPECT_EQ(env.ui.shown[2].text,
              "Načítanie databázy môžete vykonávať len ak nikto nieje do nej prihlásený. "
              "V súčasnosti s databázou pracuje " + c.ending);
    // The refusal comes right after the login check, before the path check or the restore.
    EXPECT_EQ(server.statements(), std::vector<std::string>{kLoginCheck});
  }
}

// A database missing from sysdatabases, a blank file name and a NULL file name all give the same
// path message. A hidden status is recorded first, and the restore statement is never sent.
TEST(Restore, RefusesADatabaseTheServerDoesNotList) {
  const char* const rows[] = {
      "INSERT INTO sysdatabases VALUES ('INA', 'D:\\Data\\INA.mdf');",
      "INSERT INTO sysdatabases VALUES ('BKD-3', '   ');",
      "INSERT INTO sysdatabases VALUES ('BKD-3', NULL);",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    TdsServer server(seed(row), {{"sa", "heslo"}});
    place_backup(server);
    platform::OdbcConnection connection;
    DbTestEnv env(connection, {});

    EXPECT_FALSE(env.bkd->Restore(server.prefix(), "BKD-3", "sa", "heslo", kBackup));

    EXPECT_EQ(env.ui.texts(), std::vector<std::string>{
                                  "Nepodarilo sa zistiť cestu k súborom servera. Príkaz nebude "
                                  "vykonaný."});
    EXPECT_EQ(env.ui.shown.front().kind, "status-hidden");
    EXPECT_EQ(server.statements(), (std::vector<std::string>{kLoginCheck, kPathCheck}));
  }
}

// No backup file is placed, so the server rejects RESTORE. Restore returns false without any
// message, after all three statements were sent.
TEST(Restore, FailsQuietlyWhenTheServerCannotReadTheBackup) {
  TdsServer server(seed("INSERT INTO sysdatabases VALUES ('BKD-3', 'D:\\Data\\BKD-3.mdf');"),
                   {{"sa", "heslo"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});

  EXPECT_FALSE(env.bkd->Restore(server.prefix(), "BKD-3", "sa", "heslo", kBackup));

  EXPECT_TRUE(env.ui.shown.empty());
  EXPECT_EQ(server.statements(),
            (std::vector<std::string>{kLoginCheck, kPathCheck, kRestoreStatement}));
}

// Only modes 22 and 23 with a non-zero update_id mark the update. They log in to SYSDB and set
// TYP_PARAM to 3 for that one row. Mode 10, mode 21 and update 0 send nothing.
TEST(UpdateRecord, MarksTheUpdateHandledAtCloseInModes22And23) {
  struct Case {
    int mode;
    int update_id;
    bool marked;
  };
  const Case cases[] = {{22, 17, true}, {23, 17, true}, {22, 0, false}, {10, 17, false},
                        {21, 17, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.update_id));
    TdsServer server(seed("INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\d\\s.mdf');"
                          "INSERT INTO UPDATES VALUES (17, 1), (18, 1);"),
                     {{"kramarova", "kramarova"}});
    platform::OdbcConnection connection;
    DbTestEnv env(connection, {{"SQLK", server.prefix()}, {"BDS", "SYSDB"}});
    env.state.application_mode = static_cast<std::uint8_t>(c.mode);
    env.state.update_id = c.update_id;

    Oznac_update_pri_zatvoreni(env.state, env.config, *env.bkd);

    std::vector<JournalEntry> expected;
    if (c.marked)
      expected = {{"SYSDB", "LOGIN kramarova"},
                  {"SYSDB", "UPDATE UPDATES SET TYP_PARAM = 3 WHERE ID_UPDATE = 17"}};
    EXPECT_EQ(server.journal(), expected);
    if (c.marked) {
      // A separate connection reads back both rows: 17 is now 3 and 18 still 1.
      env.bkd->connect(server.prefix(), "SYSDB", "kramarova", "kramarova");
      ASSERT_TRUE(env.bkd->Query(13, "select TYP_PARAM from UPDATES order by ID_UPDATE"));
      EXPECT_EQ(env.bkd->ADOQuery13.FieldAsInteger("TYP_PARAM"), 3);
      env.bkd->ADOQuery13.Next();
      EXPECT_EQ(env.bkd->ADOQuery13.FieldAsInteger("TYP_PARAM"), 1);
    }
    EXPECT_TRUE(env.ui.shown.empty());
  }
}

// With an unreachable server and Connect Timeout=1, marking fails quietly. Nothing is shown and
// the connection is left closed.
TEST(UpdateRecord, AnUnreachableServerDoesNotKeepTheWindowOpen) {
  SilentServer silent;
  platform::OdbcConnection connection;
  const std::string prefix = "Provider=SQLOLEDB.1;Connect Timeout=1;Data Source=127.0.0.1," +
                             std::to_string(silent.port()) + ";Initial Catalog=";
  DbTestEnv env(connection, {{"SQLK", prefix}, {"BDS", "SYSDB"}});
  env.state.application_mode = 22;
  env.state.update_id = 5;
  Oznac_update_pri_zatvoreni(env.state, env.config, *env.bkd);
  EXPECT_FALSE(connection.is_open());
  EXPECT_TRUE(env.ui.shown.empty());
}

}  // namespace
}  // namespace parelia::testing
