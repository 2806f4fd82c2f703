// The TDS test server (tests/fixtures/tds_server.py) run for one test: seeded
// with an SQL script, reachable on 127.0.0.1 through the real ODBC driver,
// and keeping a journal of every login and batch it received.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace parelia::testing {

struct JournalEntry {
  std::string database;  // the database the text ran in (or a login asked for)
  std::string text;      // the batch text, or "LOGIN " + user for a login
  bool operator==(const JournalEntry&) const = default;
};

// How the server misbehaves on purpose.
struct TdsFaults {
  // A batch in which one of these regular expressions (Python syntax) is
  // found is refused with an error; it is still journalled.
  std::vector<std::string> failing;
  // A batch in which this expression is found is journalled, then the server
  // goes away without answering: a server switched off half-way.
  std::string stop_on;
};

class TdsServer {
 public:
  // The system tables with SQL Server's names, empty: BDZS, BKDS, UPDATES,
  // REGISTRE, syslogins, sysdatabases, and sysusers (the users of each
  // database, which the login-mapping procedures change).
  static const char* const kSystemSchema;

  // Starts the server with `seed` (SQLite statements run once at start) and
  // the accepted logins (user -> password). Waits at most 10 s for it to
  // report its port; throws std::runtime_error when it does not. A line
  // "-- database: NAME" in the seed starts tables of database NAME's own;
  // what comes before it is shared by all other databases.
  TdsServer(const std::string& seed, const std::map<std::string, std::string>& logins,
            const TdsFaults& faults = {});
  // Stops the server and removes its files.
  ~TdsServer();
  TdsServer(const TdsServer&) = delete;
  TdsServer& operator=(const TdsServer&) = delete;

  int port() const { return port_; }
  // An OLE DB connection prefix for this server, ending in "Initial Catalog=".
  std::string prefix() const;
  // Everything received so far, in order.
  std::vector<JournalEntry> journal() const;
  // The batch texts received so far, in order, without the logins.
  std::vector<std::string> statements() const;
  // The number of login attempts so far.
  int logins() const;
  // A folder the test may use for files, removed with the server. The server
  // reads a backup "X:\a\b.bak" from folder()/X/a/b.bak.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // Ends the server process (bounded wait) and removes the folder.
  void stop();

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A listening socket on 127.0.0.1 that accepts connections and never says a
// word: a database server that has stopped answering.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace parelia::testing
