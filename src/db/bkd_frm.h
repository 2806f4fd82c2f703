// The database service window. One instance, `BKD_frm`, lives for the whole
// run: it reaches the system's databases and doubles as the status window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ini_config.h"
#include "db/ado_objects.h"
#include "platform/files.h"
#include "platform/sql.h"
#include "platform/ui.h"

namespace parelia {

// The business system's built-in SQL Server login: user name and password.
inline constexpr const char* kApplicationLogin = "kramarova";
// How long the server may take to restore a backup: hours of data, not the
// seconds an ordinary statement gets.
inline constexpr int kRestoreTimeoutSeconds = 4 * 60 * 60;

class TBKD_frm {
 public:
  // `connection` is the platform's database connection behind
  // `ADOConnection1`; `config` gives the system configuration for the name
  // lookups; `files` answers whether a server file is visible from here.
  TBKD_frm(platform::UserInterface& ui, platform::SqlConnection& connection, SystemConfig& config,
           platform::FileSystem& files);

  // Shows the status window with `caption` and `text` (used only when
  // showing), or hides it. Either way the change is painted at once.
  void Hlaska(bool show, const std::string& caption = {}, const std::string& text = {});

  // Called with the whole progress text before a detailed lookup connects;
  // the main window shows it on the progress page and waits. Empty: nothing.
  std::function<void(const std::string&)> progress_line;

  TADOConnection ADOConnection1;
  TADOQuery ADOQuery11;
  TADOQuery ADOQuery12;
  TADOQuery ADOQuery13;

  // Runs the row-returning `text` on query object 11, 12 or 13 and leaves
  // its result set open there. An empty text only closes the query object.
  // Returns true when that worked; false for any other code or any error
  // (nothing is shown, nothing is thrown).
  bool Query(std::uint8_t code, const std::string& text);

  // The connection sequence: closes `ADOConnection1`, points it at
  // prefix + database, opens it with the credentials and binds `ADOQuery13`.
  // Throws platform::SqlError when the server is unreachable or refuses.
  void connect(const std::string& prefix, const std::string& database, const std::string& user,
               const std::string& password);
  // Runs `text` as a statement without result set on `ADOQuery13`.
  // Throws platform::SqlError with the server's message.
  void execute(const std::string& text);

  // Appends the names of the databases of type `type_code` (BDS, BDU, BOD,
  // BDZ, BKD; case-sensitive) to `names`; BDZ and BKD are listed from the
  // system database reached through `prefix` with the credentials. `direct`
  // takes BDZ from the configuration and only the configured BKD. `detailed`
  // reports the connection as a progress line first. Returns true when
  // `names` is non-empty afterwards; false after any error (nothing shown,
  // `ADOConnection1` closed after a listing) or when it stays empty.
  bool Zist_Nazov_Databazy(const std::string& type_code, const std::string& prefix,
                           const std::string& user, const std::string& password,
                           std::vector<std::string>& names, bool direct, bool detailed);

  // Restores database `name` on the server of `prefix` from `backup_path`
  // and makes the application login its owner. Returns true when the restore
  // and the login mapping completed; false after showing why it refused
  // (logins working with the database, database unknown to the server) or,
  // without a message, after any database error.
  bool Restore(const std::string& prefix, const std::string& name, const std::string& user,
               const std::string& password, const std::string& backup_path);

 private:
  // Lists column DATABAZA of `text` in the system database `system_db`.
  // Throws on errors; always leaves `ADOConnection1` closed.
  void list_databases(const std::string& prefix, const std::string& system_db,
                      const std::string& user, const std::string& password,
                      const std::string& text, std::vector<std::string>& names, bool detailed);
  // Reads DATABAZY/`key`; "" when the read fails.
  std::string configured(const std::string& key);
  // Hides the status window and shows `text` in an information box.
  void tell(const std::string& text);

  platform::UserInterface& ui_;
  SystemConfig& config_;
  platform::FileSystem& files_;
};

}  // namespace parelia
