// Database-service behaviour that needs no server: long listings, and the
// restore's reaction to answers a real server rarely gives.
#include <gtest/gtest.h>

#include "db_test_env.h"
#include "support/fake_sql.h"

namespace parelia::testing {
namespace {

// The fake server matches statements by exact text, so these strings must equal what Restore
// sends, character for character.
const std::string kLoginCheck = "SELECT COUNT(*) AS x FROM syslogins WHERE (dbname = 'BKD-3')";
const std::string kPathCheck = "SELECT FILENAME FROM sysdatabases WHERE NAME = 'BKD-3'";
const std::string kRestore =
    "RESTORE DATABASE [BKD-3] FROM  DISK = N'C:\\x\\dbres.bak' WITH  FILE = 1,  NOUNLOAD, "
    "REPLACE, STATS = 10";

// 65537 rows are more than a 16-bit count can hold. The size check and the last name, BKD-65536,
// show that no count wrapped and no row was dropped.
TEST(DatabaseLookup, ListsEveryRowOfAListLongerThan65535) {
  FakeSql sql;
  std::vector<std::optional<std::string>> rows;
  for (int i = 0; i < 65537; ++i) rows.push_back("BKD-" + std::to_string(i));
  sql.results["select DATABAZA from BKDS"] = FakeSql::column("DATABAZA", rows);
  DbTestEnv env(sql, {{"BDS", "SYSDB"}});
  std::vector<std::string> names;

  EXPECT_TRUE(env.bkd->Zist_Nazov_Databazy("BKD", "P;Initial Catalog=", "u", "p", names, false,
                                           false));
  ASSERT_EQ(names.size(), 65537u);
  EXPECT_EQ(names.back(), "BKD-65536");
}

// The listing answers with a NAZOV column instead of DATABAZA. The lookup fails, leaves the
// caller's list as it was and still closes the connection.
TEST(DatabaseLookup, AListingWithoutTheColumnFailsAndCloses) {
  FakeSql sql;
  sql.results["select DATABAZA from BDZS"] = FakeSql::column("NAZOV", {"X"});
  DbTestEnv env(sql, {{"BDS", "SYSDB"}});
  std::vector<std::string> names = {"STARA"};

  EXPECT_FALSE(env.bkd->Zist_Nazov_Databazy("BDZ", "P;Initial Catalog=", "u", "p", names, false,
                                            false));
  EXPECT_EQ(names, std::vector<std::string>{"STARA"});
  EXPECT_FALSE(sql.is_open());
}

// results and errors are keyed by statement text. last_calls is compared only with the tail of the
// calls the fake server saw.
struct RestoreCase {
  const char* name;
  std::map<std::string, platform::SqlRows> results;
  std::map<std::string, std::string> errors;
  bool result;
  std::vector<std::string> last_calls;  // the calls that end the run
};

TEST(Restore, GoesOnOrStopsAsTheServerAnswers) {
  const auto path = FakeSql::column("FILENAME", {"D:\\Data\\BKD-3.mdf"});
  const std::string master = "open P;Initial Catalog=MASTER as sa/heslo";
  // A NULL or failing login check does not stop the restore. A failing sp_grantdbaccess does,
  // after sp_dropuser. An unreachable MASTER ends the run at the open call.
  const RestoreCase cases[] = {
      {"a NULL login count counts as none",
       {{kLoginCheck, FakeSql::column("X", {std::nullopt})}, {kPathCheck, path}},
       {},
       true,
       {"execute sp_addrolemember 'db_owner', 'kramarova'"}},
      {"a failing login check lets the restore go on",
       {{kPathCheck, path}},
       {{kLoginCheck, "Invalid object name 'syslogins'."}},
       true,
       {"execute sp_addrolemember 'db_owner', 'kramarova'"}},
      {"granting access fails after the restore",
       {{kLoginCheck, FakeSql::column("X", {"0"})}, {kPathCheck, path}},
       {{"sp_grantdbaccess 'kramarova'", "The login 'kramarova' does not exist."}},
       false,
       {"execute sp_dropuser 'kramarova'", "execute sp_grantdbaccess 'kramarova'"}},
      {"the server cannot be reached",
       {},
       {{"P;Initial Catalog=MASTER", "Timeout expired"}},
       false,
       {master}},
  };
  // Each case gets a fresh fake server and an environment with no configuration keys, so nothing
  // carries over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSql sql;
    sql.results = c.results;
    sql.errors = c.errors;
    DbTestEnv env(sql, {});

    EXPECT_EQ(env.bkd->Restore("P;Initial Catalog=", "BKD-3", "sa", "heslo", "C:\\x\\dbres.bak"),
              c.result);
    const auto calls = sql.server_calls();
    ASSERT_GE(calls.size(), c.last_calls.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - c.last_calls.size(), calls.end()),
              c.last_calls);
    // Every run, even a failing one, starts by opening MASTER with the given administrator name
    // and password. No case shows a message.
    EXPECT_EQ(calls.front(), master);
    EXPECT_TRUE(env.ui.texts().empty());
    // The timeouts are checked only on success. The restore statement gets kRestoreTimeoutSeconds,
    // while the later grant keeps the ordinary command timeout.
    if (c.result) {
      // Only the restore itself may take hours.
      EXPECT_EQ(sql.timeouts[kRestore], kRestoreTimeoutSeconds);
      EXPECT_EQ(sql.timeouts["sp_grantdbaccess 'kramarova'"], platform::kSqlCommandTimeoutSeconds);
    }
  }
}

}  // namespace
}  // namespace parelia::testing
