// SQL Server access.
//
// One connection object is opened from a connection string in the system's
// own (OLE DB) syntax with a separate user name and password; the backend
// translates the string for its driver. A row-returning text yields its whole
// result set at once, so the logic can ask for the row count up front.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace parelia::platform {

// A failure of the database work. `what()` is the message the server (or the
// driver, when the server was never reached) gave, without driver prefixes.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A complete result set: column names and rows of text values, NULL kept
// apart from the empty text. Numbers arrive as their decimal text.
struct SqlRows {
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
};

// Login and connection time-out used unless the connection string gives one.
inline constexpr int kSqlConnectTimeoutSeconds = 60;
// Time-out of a single statement or query unless the caller gives one.
inline constexpr int kSqlCommandTimeoutSeconds = 30;

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  // Closes any open connection, then connects with `connection_string`
  // (for example "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=BDS")
  // and the credentials. Throws SqlError when the server cannot be reached in
  // time or refuses the login; the connection is closed afterwards.
  virtual void open(const std::string& connection_string, const std::string& user,
                    const std::string& password) = 0;
  // Disconnects; harmless when not connected.
  virtual void close() = 0;
  // True between a successful open and the next close.
  virtual bool is_open() const = 0;

  // Runs a text that returns rows and returns its first result set (empty
  // columns when the text returned none). Throws SqlError on any error,
  // including when not connected or when the server has not answered within
  // `timeout_seconds` (0: no limit).
  virtual SqlRows query(const std::string& text, int timeout_seconds) = 0;
  // Runs a statement without result set, including every result it produces.
  // Throws SqlError on the first error the server reports, or when it has
  // not finished within `timeout_seconds` (0: no limit).
  virtual void execute(const std::string& text, int timeout_seconds) = 0;
};

}  // namespace parelia::platform
