/*
 * Backs the SQL double: open closes any open connection, logs the call and may then be refused;
 * query and execute throw while closed, otherwise log the text, record its time-out and throw a
 * scripted error before answering. One error map serves both, looked up by connection string for
 * open and by statement text otherwise.
 */
#include "fake_sql.h"

namespace parelia::testing {

platform::SqlRows FakeSql::column(const std::string& name,
                                  const std::vector<std::optional<std::string>>& values) {
  platform::SqlRows rows;
  rows.columns = {name};
  for (const auto& value : values) rows.rows.push_back({value});
  return rows;
}

std::vector<std::string> FakeSql::server_calls() const {
  std::vector<std::string> out;
  for (const auto& call : calls)
    if (call != "close") out.push_back(call);
  return out;
}

void FakeSql::fail_if_scripted(const std::string& key) {
  if (const auto it = errors.find(key); it != errors.end()) throw platform::SqlError(it->second);
}

void FakeSql::open(const std::string& connection_string, const std::string& user,
                   const std::string& password) {
  // close logs "close" only when a connection was open, so a reopen shows in calls as close, then
  // open.
  close();
  calls.push_back("open " + connection_string + " as " + user + "/" + password);
  fail_if_scripted(connection_string);
  // A refused open is still logged but throws before this, leaving the connection closed.
  open_ = true;
}

void FakeSql::close() {
  if (!open_) return;
  open_ = false;
  calls.push_back("close");
}

platform::SqlRows FakeSql::query(const std::string& text, int timeout_seconds) {
  if (!open_) throw platform::SqlError("The connection is closed");
  calls.push_back("query " + text);
  // Recorded before the scripted error, so a failing statement still shows its time-out.
  timeouts[text] = timeout_seconds;
  fail_if_scripted(text);
  if (const auto it = results.find(text); it != results.end()) return it->second;
  return {};
}

void FakeSql::execute(const std::string& text, int timeout_seconds) {
  if (!open_) throw platform::SqlError("The connection is closed");
  calls.push_back("execute " + text);
  timeouts[text] = timeout_seconds;
  fail_if_scripted(text);
}

}  // namespace parelia::testing
