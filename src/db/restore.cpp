// TBKD_frm::Restore: loading a database from a backup file on its server.
#include <string>

#include "db/bkd_frm.h"
#include "db/sql_text.h"
#include "lib/paths.h"
#include "lib/string_utils.h"

namespace parelia {
namespace {

// " užívateľ." for one, " užívatelia." for two to four, " užívateľov." for more.
std::string users_suffix(std::int64_t count) {
  if (count == 1) return " užívateľ.";
  if (count >= 2 && count <= 4) return " užívatelia.";
  return " užívateľov.";
}

// Gives a query object a longer time-out for as long as it lives.
class LongCommand {
 public:
  LongCommand(TADOQuery& query, int seconds) : query_(query), saved_(query.CommandTimeout) {
    query_.CommandTimeout = seconds;
  }
  ~LongCommand() { query_.CommandTimeout = saved_; }
  LongCommand(const LongCommand&) = delete;
  LongCommand& operator=(const LongCommand&) = delete;

 private:
  TADOQuery& query_;
  int saved_;
};

}  // namespace

void TBKD_frm::tell(const std::string& text) {
  Hlaska(false);
  ui_.message_box("", text, platform::MessageKind::information);
}

bool TBKD_frm::Restore(const std::string& prefix, const std::string& name,
                       const std::string& user, const std::string& password,
                       const std::string& backup_path) {
  try {
    ADOQuery13.Close();
    ADOQuery13.SQL.clear();
    connect(prefix, "MASTER", user, password);

    // Nobody may have the database as the default database of a login.
    if (Query(13, "SELECT COUNT(*) AS x FROM syslogins WHERE (dbname = " + db::sql_string(name) + ")") &&
        !ADOQuery13.IsEmpty()) {
      const std::int64_t logins = ADOQuery13.FieldAsInteger("X");
      if (logins > 0) {
        tell("Načítanie databázy môžete vykonávať len ak nikto nieje do nej prihlásený. "
             "V súčasnosti s databázou pracuje " +
             std::to_string(logins) + users_suffix(logins));
        return false;
      }
    }

    // The database must be known to the server. Its file path only proves
    // that; a server on another machine has paths we cannot see.
    std::string server_path;
    if (Query(13, "SELECT FILENAME FROM sysdatabases WHERE NAME = " + db::sql_string(name)) &&
        !ADOQuery13.IsEmpty()) {
      server_path = trim_controls(ADOQuery13.FieldAsString("FILENAME"));
      if (!server_path.empty() && files_.file_exists(server_path))
        server_path = folder_of(server_path);
    }
    if (server_path.empty()) {
      tell("Nepodarilo sa zistiť cestu k súborom servera. Príkaz nebude vykonaný.");
      return false;
    }

    {
      // A restore broken off by the client's time-out would leave the
      // database half restored, so it gets the time a large backup needs.
      LongCommand restore_time(ADOQuery13, kRestoreTimeoutSeconds);
      execute("RESTORE DATABASE " + db::sql_name(name) + " FROM  DISK = N" + db::sql_string(backup_path) +
              " WITH  FILE = 1, " + " NOUNLOAD, REPLACE, STATS = 10");
    }

    connect(prefix, name, user, password);
    ADOQuery13.Close();
    ADOQuery13.SQL.clear();
    try {
      // The backup may hold no user for the login; that is fine.
      execute(std::string("sp_dropuser '") + kApplicationLogin + "'");
    } catch (const platform::SqlError&) {
    }
    execute(std::string("sp_grantdbaccess '") + kApplicationLogin + "'");
    execute(std::string("sp_addrolemember 'db_owner', '") + kApplicationLogin + "'");

    ADOConnection1.Close();
    ADOQuery13.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace parelia
