#include "platform/odbc/odbc_driver.h"

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <vector>

#include "lib/text_case.h"
#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

bool is_freetds(const std::string& driver) {
  const std::string name = ascii_lower(driver);
  return name.find("freetds") != std::string::npos || name.find("tdsodbc") != std::string::npos;
}

}  // namespace

// The newest Microsoft driver for SQL Server that is installed; "SQL Server"
// (which every Windows has) otherwise.
std::string default_odbc_driver(void* environment) {
  std::vector<std::string> installed;
  SQLWCHAR name[256];
  SQLWCHAR attributes[1024];
  SQLSMALLINT name_length = 0, attributes_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDriversW(environment, direction, name, 256, &name_length, attributes, 1024,
                                   &attributes_length))) {
    installed.push_back(win::narrow(reinterpret_cast<wchar_t*>(name), wcsnlen(reinterpret_cast<wchar_t*>(name), 256)));
    direction = SQL_FETCH_NEXT;
  }
  for (const char* wanted : {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server"})
    for (const auto& driver : installed)
      if (driver == wanted) return driver;
  return "SQL Server";
}

// FreeTDS takes the translation as it is. The Microsoft drivers know no Port,
// TDS_Version or ClientCharset: the port goes into Server as "host,port"
// and encryption is their Encrypt keyword.
OdbcLogin odbc_login_for_driver(const std::string& connection_string, const std::string& user,
                                const std::string& password, const std::string& driver) {
  OdbcLogin login = to_odbc_connection(connection_string, user, password, driver);
  if (is_freetds(driver)) return login;
  const auto keywords = split_connection_string(login.connection_string);
  std::string port;
  for (const auto& [key, value] : keywords)
    if (ascii_lower(key) == "port") port = value;
  std::string out;
  for (const auto& [key, value] : keywords) {
    const std::string name = ascii_lower(key);
    if (name == "port" || name == "tds_version" || name == "clientcharset") continue;
    std::string given = value;
    std::string keyword = key;
    if (name == "server" && !port.empty()) given += "," + port;
    if (name == "encryption") {
      keyword = "Encrypt";
      given = "yes";
    }
    out += keyword + "=" + quote_odbc_value(given) + ";";
  }
  login.connection_string = out;
  return login;
}

}  // namespace parelia::platform
