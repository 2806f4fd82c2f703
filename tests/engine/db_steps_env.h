// A script run for the database step families against the TDS test server
// through the real FreeTDS driver: real files in a temporary folder, the
// system configuration file pointing at the server, a scripted user
// interface and a recording window. The definition file is
// <dir>/prog/instalator.INI, the source folder <dir>/prog/.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "engine/script_run.h"
#include "engine/step_family.h"
#include "lib/ini_file.h"
#include "platform/odbc/odbc_connection.h"
#include "support/fake_engine_host.h"
#include "support/fake_process.h"
#include "support/fake_ui.h"
#include "support/instant_clock.h"
#include "support/tds_server.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia::testing {

// The shared part of the server: the system database SYSDB, whose BKDS
// lists FIRMA_A, FIRMA_B and FIRMA_C.
inline std::string system_database_seed() {
  return std::string(TdsServer::kSystemSchema) +
         "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\Data\\SYSDB.mdf');\n"
         "INSERT INTO BKDS VALUES (1, 'FIRMA_A'), (2, 'FIRMA_B'), (3, 'FIRMA_C');\n";
}

struct DbStepsEnv {
  // The system configuration names the server's prefix (SQLK) and SYSDB
  // (BDS), plus `keys` of section DATABAZY. The SQL parameters of the
  // parameter page are the server's prefix with user sa, password heslo.
  DbStepsEnv(const TdsServer& server, const std::map<std::string, std::string>& keys = {}) {
    dir.write("tmp/.keep", "");
    std::string ini = "[DATABAZY]\nSQLK=" + server.prefix() + "\nBDS=SYSDB\n";
    for (const auto& [key, value] : keys) ini += key + "=" + value + "\n";
    dir.write("system.ini", ini);
    state.config_path = dir / "system.ini";
    state.installer_dir = dir / "prog/";
    state.definition_file_path = dir / "prog/instalator.INI";
    state.installation_number = 1;
    state.application_mode = 111;
    state.show_sql = 1;
    state.sql_server = server.prefix();
    state.sql_user = "sa";
    state.sql_password = "heslo";
    host.state = &state;
    bkd.progress_line = [this](const std::string& text) { host.progress_line(text); };
  }

  void definition(const std::string& text) { dir.write("prog/instalator.INI", text); }

  struct Outcome {
    bool go_on = false;      // what exec returned
    bool failed = false;     // the failure flag afterwards
    std::uint16_t counted = 0;
    std::uint16_t advanced = 0;
  };
  // The counting pass and then the execution pass of `family` on `section`.
  Outcome run(StepFamily& family, const std::string& section = "INSTAL_1", bool detailed = true) {
    IniFile script(files, state.definition_file_path);
    ScriptRun run(state, services, script, state.installer_dir, detailed);
    run.set_section(section);
    Outcome outcome;
    outcome.counted = family.count(run);
    run.set_progress_maximum(outcome.counted + 2u);
    outcome.go_on = family.exec(run);
    outcome.failed = run.failed();
    outcome.advanced = run.progress_position();
    return outcome;
  }

  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeProcess process;
  FakeUi ui;
  InstantClock clock;
  platform::OdbcConnection sql;
  InstallerState state;
  SystemConfig config{state, files, ui};
  TBKD_frm bkd{ui, sql, config, files};
  FakeEngineHost host;
  EngineServices services{files, process, ui, clock, config, bkd, host};
};

}  // namespace parelia::testing
