// The update record at the end of a run of modes 22 and 23, joined with the
// close-time mark, against the TDS test server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "db/update_record.h"
#include "db_steps_env.h"
#include "engine/script_engine_core.h"
#include "engine/update_outcome.h"
#include "lib/dates.h"

namespace parelia::testing {
namespace {

const std::string kUpdates = system_database_seed() + "INSERT INTO UPDATES VALUES (17, 1), (18, 1);";

// A run of mode 22 for update 17 of manifest version 57 over the installed
// update level 50, just before its update record.
struct UpdateRun {
  explicit UpdateRun(const TdsServer& server) : env(server) {}
  static bool prepare(DbStepsEnv& env) {
    env.dir.write("system.ini", env.dir.read("system.ini") + "[UPDATE]\nFTP_VERZIA=50\n");
    env.state.application_mode = 22;
    env.state.update_id = 17;
    env.state.manifest_version = 57;
    env.definition("[INSTAL_1]\n");
    return true;
  }
  DbStepsEnv env;
  bool prepared = prepare(env);
  IniFile script{env.files, env.state.definition_file_path};
  ScriptRun run{env.state, env.services, script, env.state.installer_dir, false};
};

struct Case {
  const char* name;
  bool run_failed;
  TdsFaults faults;
  int marked;         // TYP_PARAM of row 17 afterwards (1: untouched)
  bool versions;      // FTP_VERZIA and FTP_DATUM written
  bool failed_after;  // the failure flag after the record
};

TEST(UpdateOutcome, MarksTheRowOnceAndCloseLeavesItAlone) {
  const Case cases[] = {
      {"success", false, {}, 2, true, false},
      {"failed run", true, {}, 3, false, true},
      // The server goes away before it answers the mark: the row waits for
      // the close-time mark, and the run does not end as a success.
      {"server gone", false, {{}, "UPDATE UPDATES"}, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TdsServer server(kUpdates, {{"kramarova", "kramarova"}}, c.faults);
    UpdateRun u(server);
    DbStepsEnv& env = u.env;
    ScriptRun& run = u.run;
    if (c.run_failed) run.set_failed();

    record_update_outcome(run);

    EXPECT_EQ(run.failed(), c.failed_after);
    IniFile system(env.files, env.state.config_path);
    EXPECT_EQ(system.read_string("UPDATE", "FTP_VERZIA"), c.versions ? "57" : "50");
    EXPECT_EQ(system.read_string("UPDATE", "FTP_DATUM"),
              c.versions ? short_date(env.clock.wall) : "");
    const std::string mark = "UPDATE UPDATES SET TYP_PARAM = " +
                             std::to_string(c.run_failed ? 3 : 2) + " WHERE ID_UPDATE = 17";
    EXPECT_EQ(server.journal(),
              (std::vector<JournalEntry>{{"SYSDB", "LOGIN kramarova"}, {"SYSDB", mark}}));
    EXPECT_EQ(env.state.update_id, c.marked == 1 ? 17 : 0);

    // Closing the window afterwards marks nothing again.
    const auto seen = server.journal().size();
    Oznac_update_pri_zatvoreni(env.state, env.config, env.bkd);
    if (c.marked != 1) {
      EXPECT_EQ(server.journal().size(), seen);
      env.bkd.connect(server.prefix(), "SYSDB", "kramarova", "kramarova");
      ASSERT_TRUE(env.bkd.Query(13, "SELECT TYP_PARAM FROM UPDATES WHERE ID_UPDATE = 17"));
      EXPECT_EQ(env.bkd.ADOQuery13.FieldAsInteger("TYP_PARAM"), c.marked);
    }
    EXPECT_TRUE(env.ui.shown.empty());
  }
}

// A configuration file that cannot be written keeps no record of the
// update: the row says it failed, and the run is not a success.
TEST(UpdateOutcome, AVersionThatCannotBeRecordedMarksTheRowFailed) {
  TdsServer server(kUpdates, {{"kramarova", "kramarova"}});
  UpdateRun u(server);
  DbStepsEnv& env = u.env;
  ScriptRun& run = u.run;
  ::chmod(env.state.config_path.c_str(), 0444);

  record_update_outcome(run);

  EXPECT_TRUE(run.failed());
  EXPECT_EQ(server.statements(), std::vector<std::string>{"UPDATE UPDATES SET TYP_PARAM = 3 WHERE ID_UPDATE = 17"});
  EXPECT_EQ(env.state.update_id, 0);
  IniFile system(env.files, env.state.config_path);
  EXPECT_EQ(system.read_string("UPDATE", "FTP_VERZIA"), "50");
  EXPECT_EQ(system.read_string("UPDATE", "FTP_DATUM"), "");
  EXPECT_EQ(env.ui.texts(), std::vector<std::string>{"Chyba pri zapisovaní hodnoty FTP_VERZIA do konfiguračného súboru."});
}

TEST(UpdateOutcome, AModeTwentyTwoRunEndsOnItsPageWithTheRowMarked) {
  struct RunCase {
    const char* statement;
    int marked;
    int page;
  };
  const RunCase cases[] = {{"INSERT INTO BDZS VALUES ('NOVA')", 2, 7},
                           {"INSERT INTO NIKDE VALUES (1)", 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    TdsServer server(kUpdates, {{"kramarova", "kramarova"}, {"sa", "heslo"}});
    DbStepsEnv env(server);
    env.state.application_mode = 22;
    env.state.update_id = 17;
    env.state.manifest_version = 57;
    env.definition(std::string("[INSTAL_1]\nDBEDIT=1\nDE_NAME_1=SYSDB\nDE_EXPOC_1=1\nDE_EX_1_1_1=") +
                   c.statement + "\n");
    env.ui.answers = {true};
    ScriptEngineCore engine(env.state, env.services);

    EXPECT_EQ(engine.Instaluj(env.state.installer_dir, false), c.page == 7);
    EXPECT_EQ(env.host.pages.back(), c.page);
    const auto statements = server.statements();
    ASSERT_FALSE(statements.empty());
    EXPECT_EQ(statements.back(), "UPDATE UPDATES SET TYP_PARAM = " + std::to_string(c.marked) +
                                     " WHERE ID_UPDATE = 17");
    EXPECT_EQ(IniFile(env.files, env.state.config_path).read_string("UPDATE", "FTP_VERZIA"),
              c.marked == 2 ? "57" : "");

    const auto seen = server.journal().size();
    Oznac_update_pri_zatvoreni(env.state, env.config, env.bkd);
    EXPECT_EQ(server.journal().size(), seen);
  }
}

}  // namespace
}  // namespace parelia::testing
