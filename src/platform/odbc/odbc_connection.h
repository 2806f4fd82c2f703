// SQL Server through the ODBC driver manager (unixODBC with FreeTDS on
// Linux, odbc32 on Windows), with the wide functions only.
#pragma once

#include <string>

#include "platform/sql.h"

namespace parelia::platform {

class OdbcConnection : public SqlConnection {
 public:
  // `driver` is a registered driver name or a driver library path; empty
  // takes $PARELIA_ODBC_DRIVER, else the platform's choice (odbc_driver.h).
  explicit OdbcConnection(std::string driver = {});
  ~OdbcConnection() override;
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  void open(const std::string& connection_string, const std::string& user,
            const std::string& password) override;
  void close() override;
  bool is_open() const override;
  SqlRows query(const std::string& text, int timeout_seconds) override;
  void execute(const std::string& text, int timeout_seconds) override;

 private:
  std::string driver_;
  void* environment_ = nullptr;  // SQLHENV
  void* connection_ = nullptr;   // SQLHDBC, only while connected
};

}  // namespace parelia::platform
