// The name lookup by database type code and the query operation, against the
// TDS test server through the real FreeTDS driver.
#include <gtest/gtest.h>

#include <chrono>

#include "db_test_env.h"
#include "platform/odbc/odbc_connection.h"
#include "support/tds_server.h"

namespace parelia::testing {
namespace {

// The BDZS and BKDS tables mix real names with NULL and empty rows, to check that those are
// skipped. REGISTRE holds its rows out of id order and includes a NULL HODNOTA.
const std::string kSeed = std::string(TdsServer::kSystemSchema) + R"(
INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\Data\SYSDB.mdf');
INSERT INTO BDZS VALUES ('ZAKAZKY_2024'), (NULL), (''), ('Účtovníctvo');
INSERT INTO BKDS VALUES (1, 'BKD-1'), (2, 'BKD-2'), (3, NULL), (4, '');
INSERT INTO REGISTRE VALUES (2, 'VERZIA', '57'), (1, 'NÁZOV', NULL);
)";

// config holds DATABAZY keys other than SQLK, which each case sets to the server prefix. before is
// the list handed in, and names is the list expected back. statements lists the batches expected
// after a LOGIN to SYSDB.
struct Lookup {
  const char* name;
  std::string code;
  bool direct;
  std::map<std::string, std::string> config;  // DATABAZY keys besides SQLK
  std::vector<std::string> before;            // names already in the list
  bool result;
  std::vector<std::string> names;
  std::vector<std::string> statements;  // batches sent; empty: no login either
};

TEST(DatabaseLookup, EveryTypeCodeAgainstTheServer) {
  TdsServer server(kSeed, {{"sa", "heslo"}});
  const std::string listing_bdz = "select DATABAZA from BDZS";
  // BDS, BDU and BOD are answered from the configuration without a login. BDZ direct does the
  // same, but a listed BDZ needs BDS and reads BDZS. BKD direct asks by ID_BKD from the
  // configuration; a missing or negative key becomes 0, and a non-number sends nothing. Codes are
  // matched case-sensitively.
  const Lookup cases[] = {
      {"BDS from the configuration", "BDS", false, {{"BDS", "SYSDB"}}, {}, true, {"SYSDB"}, {}},
      {"BDU", "BDU", false, {{"BDU", "UCTO"}}, {}, true, {"UCTO"}, {}},
      {"BOD", "BOD", true, {{"BOD", "ODBYT"}}, {}, true, {"ODBYT"}, {}},
      {"BDU missing", "BDU", false, {{"BDS", "SYSDB"}}, {}, false, {}, {}},
      {"BDZ direct", "BDZ", true, {{"BDZ", "ZAK"}, {"BDS", "SYSDB"}}, {}, true, {"ZAK"}, {}},
      {"BDZ listed, NULL and empty rows skipped", "BDZ", false, {{"BDS", "SYSDB"}}, {}, true,
       {"ZAKAZKY_2024", "Účtovníctvo"}, {listing_bdz}},
      {"BDZ without BDS", "BDZ", false, {{"BDZ", "ZAK"}}, {}, false, {}, {}},
      {"BKD direct", "BKD", true, {{"BDS", "SYSDB"}, {"BKD", "2"}}, {}, true, {"BKD-2"},
       {"select DATABAZA from BKDS where ID_BKD = 2"}},
      {"BKD direct without a BKD key asks for 0", "BKD", true, {{"BDS", "SYSDB"}}, {}, false, {},
       {"select DATABAZA from BKDS where ID_BKD = 0"}},
      {"BKD direct with a negative number asks for 0", "BKD", true,
       {{"BDS", "SYSDB"}, {"BKD", "-4"}}, {}, false, {},
       {"select DATABAZA from BKDS where ID_BKD = 0"}},
      {"BKD direct on a NULL row", "BKD", true, {{"BDS", "SYSDB"}, {"BKD", "3"}}, {}, false, {},
       {"select DATABAZA from BKDS where ID_BKD = 3"}},
      {"BKD direct with a number that is no number", "BKD", true,
       {{"BDS", "SYSDB"}, {"BKD", "dva"}}, {}, false, {}, {}},
      {"BKD listed", "BKD", false, {{"BDS", "SYSDB"}, {"BKD", "2"}}, {}, true,
       {"BKD-1", "BKD-2"}, {"select DATABAZA from BKDS"}},
      {"names already in the list are kept", "BKD", true, {{"BDS", "SYSDB"}, {"BKD", "4"}},
       {"STARA"}, true, {"STARA"}, {"select DATABAZA from BKDS where ID_BKD = 4"}},
      {"lower-case code", "bkd", false, {{"BDS", "SYSDB"}}, {}, false, {}, {}},
      {"unknown code", "BDX", false, {{"BDS", "SYSDB"}}, {}, false, {}, {}},
      {"empty code", "", false, {{"BDS", "SYSDB"}}, {}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::OdbcConnection connection;
    auto config = c.config;
    // SQLK is set last so that no case can override the server prefix.
    config["SQLK"] = server.prefix();
    DbTestEnv env(connection, config);
    // One server serves all cases, so only journal entries after this index belong to the current
    // case.
    const auto seen = server.journal().size();
    std::vector<std::string> names = c.before;

    EXPECT_EQ(env.bkd->Zist_Nazov_Databazy(c.code, server.prefix(), "sa", "heslo", names,
                                           c.direct, false),
              c.result);
    EXPECT_EQ(names, c.names);
    std::vector<JournalEntry> expected;
    // A non-empty statement list implies a LOGIN to SYSDB before it, and an empty one implies no
    // connection at all.
    if (!c.statements.empty()) expected.push_back({"SYSDB", "LOGIN sa"});
    for (const auto& text : c.statements) expected.push_back({"SYSDB", text});
    const auto journal = server.journal();
    EXPECT_EQ(std::vector<JournalEntry>(journal.begin() + seen, journal.end()), expected);
    // Every lookup, whether it succeeds or fails, leaves the connection closed and shows nothing
    // to the user.
    EXPECT_FALSE(connection.is_open());
    EXPECT_TRUE(env.ui.shown.empty());
  }
}

// A wrong password costs exactly one login attempt. No statement is sent, the name list stays
// empty and no message appears.
TEST(DatabaseLookup, WrongPasswordFailsQuietlyWithTheConnectionClosed) {
  TdsServer server(kSeed, {{"sa", "heslo"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {{"BDS", "SYSDB"}});
  std::vector<std::string> names;

  EXPECT_FALSE(env.bkd->Zist_Nazov_Databazy("BKD", server.prefix(), "sa", "zle", names, false,
                                            false));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(connection.is_open());
  EXPECT_TRUE(env.ui.shown.empty());
  EXPECT_EQ(server.logins(), 1);
  EXPECT_TRUE(server.statements().empty());
}

// The progress line is sent only when the last argument is true. The check inside the callback
// shows that it is sent before the login, while the server still counts zero logins.
TEST(DatabaseLookup, DetailedLookupReportsTheConnectionFirst) {
  TdsServer server(kSeed, {{"sa", "heslo"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {{"BDS", "SYSDB"}});
  std::vector<std::string> lines;
  env.bkd->progress_line = [&](const std::string& line) {
    lines.push_back(line);
    EXPECT_EQ(server.logins(), 0) << "reported after connecting";
  };
  std::vector<std::string> names;

  EXPECT_TRUE(env.bkd->Zist_Nazov_Databazy("BDZ", server.prefix(), "sa", "heslo", names, false,
                                           true));
  EXPECT_EQ(lines,
            std::vector<std::string>{"Pripájam sa na databázu: " + server.prefix() + "SYSDB"});
  lines.clear();
  EXPECT_TRUE(env.bkd->Zist_Nazov_Databazy("BDZ", server.prefix(), "sa", "heslo", names, false,
                                           false));
  EXPECT_TRUE(lines.empty());
}

// Query codes 11 to 13 select ADOQuery11 to ADOQuery13. Field names match without regard to case.
// A NULL HODNOTA reads as an empty string and as 0.
TEST(DatabaseQuery, ReadsRowsFieldsAndNullsThroughTheQueryObjects) {
  TdsServer server(kSeed, {{"kramarova", "kramarova"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});
  auto& bkd = *env.bkd;
  bkd.connect(server.prefix(), "SYSDB", "kramarova", "kramarova");

  ASSERT_TRUE(bkd.Query(11, "select * from REGISTRE ORDER BY ID_POLOZKA"));
  const auto& registre = bkd.ADOQuery11;
  ASSERT_EQ(registre.RecordCount(), 2u);
  EXPECT_EQ(registre.FieldAsInteger("id_polozka"), 1);
  EXPECT_EQ(registre.FieldAsString("NAZOV"), "NÁZOV");
  EXPECT_EQ(registre.FieldAsString("HODNOTA"), "");
  EXPECT_EQ(registre.FieldAsInteger("HODNOTA"), 0);
  bkd.ADOQuery11.Next();
  EXPECT_EQ(registre.FieldAsInteger("HODNOTA"), 57);
  bkd.ADOQuery11.Next();
  EXPECT_TRUE(registre.Eof());
  EXPECT_FALSE(bkd.ADOQuery13.Active()) << "another query object is untouched";

  // An empty text only closes the query object; other codes do nothing.
  EXPECT_TRUE(bkd.Query(11, ""));
  EXPECT_FALSE(bkd.ADOQuery11.Active());
  // Code 14 has no query object, so Query returns false and sends nothing, as the statement list
  // below confirms.
  EXPECT_FALSE(bkd.Query(14, "select * from BDZS"));
  // A server error makes the query false, quietly.
  EXPECT_FALSE(bkd.Query(13, "select * from NEEXISTUJE"));
  EXPECT_FALSE(bkd.ADOQuery13.Active());
  EXPECT_TRUE(env.ui.shown.empty());

  // Slovak letters reach the server intact and come back intact.
  const std::string slovak = "select DATABAZA from BDZS where DATABAZA = 'Účtovníctvo'";
  ASSERT_TRUE(bkd.Query(13, slovak));
  ASSERT_EQ(bkd.ADOQuery13.RecordCount(), 1u);
  EXPECT_EQ(bkd.ADOQuery13.FieldAsString("DATABAZA"), "Účtovníctvo");
  // 5000000000 does not fit in 32 bits and must come back whole. The negative column reads as the
  // text "-7".
  ASSERT_TRUE(bkd.Query(12, "select 5000000000 AS velke, -7 AS male"));
  EXPECT_EQ(bkd.ADOQuery12.FieldAsInteger("VELKE"), 5000000000);
  EXPECT_EQ(bkd.ADOQuery12.FieldAsString("male"), "-7");
  EXPECT_TRUE(bkd.Query(13, ""));
  EXPECT_FALSE(bkd.ADOQuery13.Active());
  // Closing with an empty text also clears the stored SQL.
  EXPECT_TRUE(bkd.ADOQuery13.SQL.empty());

  // Empty texts and the refused code 14 never reach the server, but the failing NEEXISTUJE select
  // does.
  EXPECT_EQ(server.statements(),
            (std::vector<std::string>{"select * from REGISTRE ORDER BY ID_POLOZKA",
                                      "select * from NEEXISTUJE", slovak,
                                      "select 5000000000 AS velke, -7 AS male"}));
}

// execute throws SqlError carrying the server's message, with the accented table name intact.
TEST(DatabaseQuery, ExecuteCarriesTheServerMessage) {
  TdsServer server(kSeed, {{"kramarova", "kramarova"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});
  env.bkd->connect(server.prefix(), "SYSDB", "kramarova", "kramarova");
  try {
    env.bkd->execute("UPDATE NEEXISTUJÚCA SET A = 1");
    FAIL() << "no error";
  } catch (const platform::SqlError& error) {
    EXPECT_EQ(std::string(error.what()), "Invalid object name 'NEEXISTUJÚCA'.");
  }
  // A database the server does not have refuses the login.
  EXPECT_THROW(env.bkd->connect(server.prefix(), "NIE", "kramarova", "kramarova"),
               platform::SqlError);
  // The refused login leaves the connection closed rather than half-open.
  EXPECT_FALSE(connection.is_open());
}

// The password holds a semicolon, braces, an equals sign and spaces, and the user name has an
// accented letter. Both must still log in.
TEST(DatabaseQuery, CredentialsThatNeedQuotingReachTheServer) {
  const std::string password = "p;w}d= {x} ";
  TdsServer server(kSeed, {{"správca", password}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});
  EXPECT_NO_THROW(env.bkd->connect(server.prefix(), "SYSDB", "správca", password));
  EXPECT_TRUE(connection.is_open());
}

// With CommandTimeout at 1 second, both Query and execute give up long before the 10-minute
// WAITFOR. The 30-second bound leaves room for a slow machine.
TEST(DatabaseQuery, AServerThatStopsAnsweringEndsAtTheCommandTimeOut) {
  TdsServer server(kSeed, {{"sa", "heslo"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});
  env.bkd->connect(server.prefix(), "SYSDB", "sa", "heslo");
  env.bkd->ADOQuery13.CommandTimeout = 1;
  const auto start = std::chrono::steady_clock::now();

  EXPECT_FALSE(env.bkd->Query(13, "WAITFOR DELAY '00:10:00'"));
  EXPECT_THROW(env.bkd->execute("WAITFOR DELAY '00:10:00'"), platform::SqlError);

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// SilentServer never answers. Connect Timeout=2 in the prefix bounds each attempt, so the lookup
// and the restore both fail within 20 seconds, quietly and with the connection closed.
TEST(DatabaseLookup, SilentServerFailsWithinTheLoginTimeOut) {
  SilentServer silent;
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {{"BDS", "SYSDB"}});
  const std::string prefix = "Provider=SQLOLEDB.1;Connect Timeout=2;Data Source=127.0.0.1," +
                             std::to_string(silent.port()) + ";Initial Catalog=";
  std::vector<std::string> names;
  const auto start = std::chrono::steady_clock::now();

  EXPECT_FALSE(env.bkd->Zist_Nazov_Databazy("BKD", prefix, "sa", "heslo", names, false, false));
  EXPECT_FALSE(env.bkd->Restore(prefix, "BKD-3", "sa", "heslo", "C:\\x\\dbres.bak"));

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(connection.is_open());
  EXPECT_TRUE(env.ui.shown.empty());
}

}  // namespace
}  // namespace parelia::testing
