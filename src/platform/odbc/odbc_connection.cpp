#include "platform/odbc/odbc_connection.h"

#include "platform/odbc/odbc_text.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "lib/connection_string.h"
#include "platform/odbc/odbc_driver.h"
#include "platform/odbc/odbc_text.h"

namespace parelia::platform {
namespace {

// Keeps the server's own words: drops the "[vendor][driver][SQL Server]"
// prefixes that the driver manager and the driver put before a message.
std::string strip_prefixes(std::string message) {
  while (!message.empty() && message.front() == '[') {
    const auto close = message.find(']');
    if (close == std::string::npos) break;
    message.erase(0, close + 1);
  }
  return message;
}

// The diagnostic messages of a handle, joined by line breaks; the first one
// is the server's message when the server sent one.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  for (SQLSMALLINT record = 1; record < 20; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[2048] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, text,
                                        sizeof text / sizeof text[0], &length);
    if (!SQL_SUCCEEDED(rc)) break;
    const auto size = std::min<std::size_t>(length, sizeof text / sizeof text[0] - 1);
    std::string message = strip_prefixes(from_wide(text, size));
    if (message.empty()) continue;
    if (!out.empty()) out += '\n';
    out += message;
  }
  return out.empty() ? "Unknown database error" : out;
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) throw SqlError(diagnostics(type, handle));
}

// A statement handle freed on every way out.
class Statement {
 public:
  Statement(SQLHDBC connection, int timeout_seconds) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_)))
      throw SqlError(diagnostics(SQL_HANDLE_DBC, connection));
    SQLSetStmtAttr(handle_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_seconds)), 0);
  }
  ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLHSTMT get() const { return handle_; }

  // Runs the text. Returns false when it produced no result at all.
  bool run(const std::string& text) {
    WideText wide = to_wide(text);
    const SQLRETURN rc = SQLExecDirectW(handle_, wide.data(), static_cast<SQLINTEGER>(wide.size()));
    if (rc == SQL_NO_DATA) return false;
    check(rc, SQL_HANDLE_STMT, handle_);
    return true;
  }

  // Moves to the next result. Returns false when there is none.
  bool next_result() {
    const SQLRETURN rc = SQLMoreResults(handle_);
    if (rc == SQL_NO_DATA) return false;
    check(rc, SQL_HANDLE_STMT, handle_);
    return true;
  }

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// Reads one column of the current row as text; nullopt for NULL. Long values
// arrive in pieces.
std::optional<std::string> read_field(SQLHSTMT statement, SQLUSMALLINT column) {
  WideText value;
  SQLWCHAR buffer[2048];
  constexpr auto capacity = sizeof buffer / sizeof buffer[0];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) break;
    check(rc, SQL_HANDLE_STMT, statement);
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    if (rc == SQL_SUCCESS_WITH_INFO &&
        (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))) {
      value.append(buffer, capacity - 1);  // a piece without its terminator
      continue;
    }
    value.append(buffer, static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR));
    break;
  }
  return from_wide(value.data(), value.size());
}

SqlRows read_rows(SQLHSTMT statement, SQLSMALLINT column_count) {
  SqlRows rows;
  for (SQLUSMALLINT c = 1; c <= column_count; ++c) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    check(SQLDescribeColW(statement, c, name, sizeof name / sizeof name[0], &length, &type,
                          &size, &digits, &nullable),
          SQL_HANDLE_STMT, statement);
    rows.columns.push_back(
        from_wide(name, std::min<std::size_t>(length, sizeof name / sizeof name[0] - 1)));
  }
  for (;;) {
    const SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) break;
    check(rc, SQL_HANDLE_STMT, statement);
    auto& row = rows.rows.emplace_back();
    for (SQLUSMALLINT c = 1; c <= column_count; ++c) row.push_back(read_field(statement, c));
  }
  return rows;
}

}  // namespace

OdbcConnection::OdbcConnection(std::string driver) : driver_(std::move(driver)) {
  if (driver_.empty()) {
    const char* env = std::getenv("PARELIA_ODBC_DRIVER");
    if (env && *env) driver_ = env;
  }
}

OdbcConnection::~OdbcConnection() {
  close();
  if (environment_) SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

void OdbcConnection::open(const std::string& connection_string, const std::string& user,
                          const std::string& password) {
  close();
  if (!environment_) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
      throw SqlError("The ODBC driver manager could not be initialised");
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    environment_ = env;
  }
  if (driver_.empty()) driver_ = default_odbc_driver(environment_);
  const auto odbc = odbc_login_for_driver(connection_string, user, password, driver_);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &dbc)))
    throw SqlError(diagnostics(SQL_HANDLE_ENV, environment_));
  const auto login_timeout =
      static_cast<SQLULEN>(odbc.login_timeout_seconds.value_or(kSqlConnectTimeoutSeconds));
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(login_timeout), 0);
  SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kSqlConnectTimeoutSeconds)),
                    0);
  // The wide call: the narrow one would read the user name and password in
  // the locale's charset before the driver has seen ClientCharset.
  WideText wide = to_wide(odbc.connection_string);
  // Passed null-terminated: a length above 32767 would not fit the call's
  // 16-bit length and wrap.
  const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, wide.data(), SQL_NTS, nullptr, 0, nullptr,
                                         SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    std::string message = diagnostics(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    throw SqlError(message);
  }
  connection_ = dbc;
}

void OdbcConnection::close() {
  if (!connection_) return;
  SQLDisconnect(connection_);
  SQLFreeHandle(SQL_HANDLE_DBC, connection_);
  connection_ = nullptr;
}

bool OdbcConnection::is_open() const { return connection_ != nullptr; }

SqlRows OdbcConnection::query(const std::string& text, int timeout_seconds) {
  if (!connection_) throw SqlError("The connection is closed");
  Statement statement(connection_, timeout_seconds);
  if (!statement.run(text)) return {};
  // The first result that has columns is the result set; counts of
  // statements before it are skipped, as the original data layer did.
  do {
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(statement.get(), &columns), SQL_HANDLE_STMT, statement.get());
    if (columns > 0) return read_rows(statement.get(), columns);
  } while (statement.next_result());
  return {};
}

void OdbcConnection::execute(const std::string& text, int timeout_seconds) {
  if (!connection_) throw SqlError("The connection is closed");
  Statement statement(connection_, timeout_seconds);
  if (!statement.run(text)) return;
  // Errors of later statements in the batch arrive with their own result.
  while (statement.next_result()) {
  }
}

}  // namespace parelia::platform
