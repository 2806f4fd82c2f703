// An SQL connection double: records every call and answers from scripted
// result sets and errors, without a server.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sql.h"

namespace parelia::testing {

class FakeSql : public platform::SqlConnection {
 public:
  // Every call in order: "open <connection string> as <user>/<password>",
  // "query <text>", "execute <text>", and "close" when a connection closed.
  std::vector<std::string> calls;
  // Result sets by exact query text; other texts return no rows and no columns.
  std::map<std::string, platform::SqlRows> results;
  // Errors by exact connection string (refused open) or statement text.
  std::map<std::string, std::string> errors;
  // The time-out each query or statement text was last run with.
  std::map<std::string, int> timeouts;

  // A result set of one column with the given values (nullopt for NULL).
  static platform::SqlRows column(const std::string& name,
                                  const std::vector<std::optional<std::string>>& values);

  // The calls that reached a server: opens, queries and executes.
  std::vector<std::string> server_calls() const;

  void open(const std::string& connection_string, const std::string& user,
            const std::string& password) override;
  void close() override;
  bool is_open() const override { return open_; }
  platform::SqlRows query(const std::string& text, int timeout_seconds) override;
  void execute(const std::string& text, int timeout_seconds) override;

 private:
  void fail_if_scripted(const std::string& key);
  bool open_ = false;
};

}  // namespace parelia::testing
