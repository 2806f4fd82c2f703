/*
 * Runs query text on the platform connection behind a bound TADOConnection and keeps the whole
 * result set in memory, walking it by a row index that Close resets.
 */
#include "db/ado_objects.h"

#include <charconv>
#include <strings.h>

namespace parelia {

void TADOConnection::Open(const std::string& user, const std::string& password) {
  backend_.open(ConnectionString, user, password);
}

void TADOConnection::Close() { backend_.close(); }

void TADOQuery::Close() {
  rows_.reset();
  current_ = 0;
}

platform::SqlConnection& TADOQuery::backend() const {
  if (!Connection || !Connection->Connected())
    throw platform::SqlError("The query is not bound to an open connection");
  return Connection->backend();
}

std::string TADOQuery::text() const {
  std::string out;
  for (const auto& line : SQL) {
    // Joined with \n and no trailing break: {"select 1", "from T"} is sent as "select 1\nfrom T".
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

void TADOQuery::Open() {
  // Closing first means a failing Open leaves the query inactive rather than on its old rows.
  Close();
  rows_ = backend().query(text(), CommandTimeout);
}

void TADOQuery::ExecSQL() {
  Close();
  backend().execute(text(), CommandTimeout);
}

void TADOQuery::Next() {
  if (current_ < RecordCount()) ++current_;
}

const std::optional<std::string>& TADOQuery::field(const std::string& name) const {
  if (Eof()) throw platform::SqlError("No current row for field " + name);
  const auto& columns = rows_->columns;
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (strcasecmp(columns[i].c_str(), name.c_str()) == 0) return rows_->rows[current_][i];
  throw platform::SqlError("Field '" + name + "' not found");
}

std::string TADOQuery::FieldAsString(const std::string& name) const {
  return field(name).value_or(std::string());
}

std::int64_t TADOQuery::FieldAsInteger(const std::string& name) const {
  const auto& value = field(name);
  if (!value || value->empty()) return 0;
  std::int64_t number = 0;
  const char* first = value->data();
  const char* last = first + value->size();
  // from_chars takes no '+', so it is skipped by hand: "+42" gives 42, "-5" gives -5, while " 42"
  // or "4.0" throws.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, number);
  if (ec != std::errc() || end != last)
    throw platform::SqlError("'" + *value + "' is not a valid integer value");
  return number;
}

}  // namespace parelia
