/*
 * Builds an item's login from its script keys, runs a database operation under the continue
 * prompt, and lists databases through the shared TBKD_frm service. Each function reads its keys
 * through ScriptRun and the SQL page values from its state.
 */
#include "engine/db_step_connection.h"

#include <exception>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "engine/script_run.h"

namespace parelia {

DbItemLogin read_db_item_login(ScriptRun& run, const std::string& stem, int item,
                               bool system_prefix_when_empty) {
  const InstallerState& state = run.state();
  const std::string n = std::to_string(item);
  DbItemLogin login;
  login.connection = run.read_string(stem + "_CONECT_" + n);
  if (login.connection.empty()) {
    if (system_prefix_when_empty)
      run.services().config.Citaj_IniConfig("DATABAZY", "SQLK", login.connection);
  } else if (state.show_sql != 0) {
    // With the SQL page shown, each page value is followed by the item's matching key: user, then
    // password, then server, all appended to the connection.
    login.connection += state.sql_user + run.read_string(stem + "_CONECT_SU_" + n) +
                        state.sql_password + run.read_string(stem + "_CONECT_SP_" + n) +
                        state.sql_server + run.read_string(stem + "_CONECT_SS_" + n);
  }
  login.user = run.read_string(stem + "_USER_" + n);
  login.password = run.read_string(stem + "_PASS_" + n);
  // Only an empty user falls back to the page's credentials; a user that is set keeps its own
  // password, even a blank one.
  if (login.user.empty() && state.show_sql != 0) {
    login.user = state.sql_user;
    login.password = state.sql_password;
  }
  return login;
}

Guarded guarded(ScriptRun& run, const std::string& failure_text,
                const std::function<void()>& operation) {
  try {
    operation();
    return Guarded::done;
  } catch (const std::exception&) {
    return run.ask_continue(failure_text + " Mám pokračovať?") ? Guarded::go_on : Guarded::stop;
  }
}

std::vector<std::string> find_databases(ScriptRun& run, const std::string& type_code,
                                        const DbItemLogin& login, bool direct, bool detailed) {
  std::vector<std::string> names;
  run.services().bkd.Zist_Nazov_Databazy(type_code, login.connection, login.user, login.password,
                                         names, direct, detailed);
  return names;
}

}  // namespace parelia
