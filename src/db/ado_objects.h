// The connection and query objects of the database service, shaped like the
// data-access components the system was written against: a connection with a
// connection string, and query objects that hold a text and, once opened,
// one result set with a current row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql.h"

namespace parelia {

class TADOConnection {
 public:
  explicit TADOConnection(platform::SqlConnection& backend) : backend_(backend) {}

  // Set before every Open: a connection prefix followed by a database name.
  std::string ConnectionString;

  // Connects with `ConnectionString` and the credentials, closing any
  // earlier connection first. Throws platform::SqlError when the server
  // cannot be reached or refuses the login.
  void Open(const std::string& user, const std::string& password);
  // Disconnects; harmless when closed.
  void Close();
  // True while connected.
  bool Connected() const { return backend_.is_open(); }

  platform::SqlConnection& backend() { return backend_; }

 private:
  platform::SqlConnection& backend_;
};

class TADOQuery {
 public:
  // The connection the query runs on; set by binding.
  TADOConnection* Connection = nullptr;
  // The text, one entry per line; sent joined by line breaks.
  std::vector<std::string> SQL;
  // Seconds the server may take for Open or ExecSQL; 0 waits without limit.
  int CommandTimeout = platform::kSqlCommandTimeoutSeconds;

  // Drops the open result set; harmless when closed.
  void Close();
  // True while a result set is open.
  bool Active() const { return rows_.has_value(); }

  // Runs the text and keeps its result set open on the first row. Throws
  // platform::SqlError (also when unbound or not connected).
  void Open();
  // Runs the text as a statement without result set. Throws platform::SqlError.
  void ExecSQL();

  // Rows of the open result set; 0 when closed.
  std::size_t RecordCount() const { return rows_ ? rows_->rows.size() : 0; }
  // True when closed or without rows.
  bool IsEmpty() const { return RecordCount() == 0; }
  // True when there is no current row.
  bool Eof() const { return current_ >= RecordCount(); }
  // Moves to the next row; harmless at the end.
  void Next();

  // The value of column `name` (matched without regard to case) in the
  // current row; NULL gives "". Throws platform::SqlError when there is no
  // such column or no current row.
  std::string FieldAsString(const std::string& name) const;
  // The same value as an integer; NULL gives 0. Throws platform::SqlError
  // when the value is not a decimal integer.
  std::int64_t FieldAsInteger(const std::string& name) const;

 private:
  const std::optional<std::string>& field(const std::string& name) const;
  platform::SqlConnection& backend() const;
  std::string text() const;

  std::optional<platform::SqlRows> rows_;
  std::size_t current_ = 0;
};

}  // namespace parelia
