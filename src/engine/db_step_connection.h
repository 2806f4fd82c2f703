// What the database steps share: the connection text and credentials of an
// item, composed from its keys, and the guarded operation that turns a
// database error into the continue prompt.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace parelia {

class ScriptRun;

struct DbItemLogin {
  std::string connection;  // a complete connection string or a connection prefix
  std::string user;
  std::string password;
};

// Reads item `item` of the family whose keys start with `stem` ("DC", "DE",
// "DR"): `<stem>_CONECT_<item>` composed with the SQL user, password and
// server of the parameter page when they were asked for, and the item's
// credentials. `system_prefix_when_empty` takes `SQLK` of the system
// configuration for an empty connection key (connection prefixes only).
DbItemLogin read_db_item_login(ScriptRun& run, const std::string& stem, int item,
                               bool system_prefix_when_empty);

// How a guarded operation ended.
enum class Guarded {
  done,    // no error
  go_on,   // an error, and the user answered Yes
  stop,    // an error, and the user answered No: the run ends
};

// Runs `operation`; an error it raises sets the failure flag and asks
// `failure_text` + " Mám pokračovať?".
Guarded guarded(ScriptRun& run, const std::string& failure_text,
                const std::function<void()>& operation);

// Appends the databases of type `type_code` as the service finds them
// through `login` (see TBKD_frm::Zist_Nazov_Databazy).
std::vector<std::string> find_databases(ScriptRun& run, const std::string& type_code,
                                        const DbItemLogin& login, bool direct, bool detailed);

}  // namespace parelia
