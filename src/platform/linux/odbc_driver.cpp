/*
 * Picks the Linux ODBC driver in this order: FreeTDS by its registered name when the driver
 * manager lists it, else the first readable FreeTDS library from a fixed list of paths, else the
 * bare name. The login is built by the shared translation unchanged.
 */
#include "platform/odbc/odbc_driver.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

namespace parelia::platform {

// The driver's registered name when odbcinst.ini has it; else the library
// itself, which the driver manager loads by path.
std::string default_odbc_driver(void* environment) {
  SQLCHAR name[256];
  SQLCHAR attributes[1024];
  SQLSMALLINT name_length = 0, attributes_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // Walks the driver manager's list, starting with SQL_FETCH_FIRST and then SQL_FETCH_NEXT, until
  // the call stops succeeding at the end of the list or on an error.
  while (SQL_SUCCEEDED(SQLDrivers(environment, direction, name, sizeof name, &name_length,
                                  attributes, sizeof attributes, &attributes_length))) {
    if (std::string(reinterpret_cast<char*>(name)) == "FreeTDS") return "FreeTDS";
    direction = SQL_FETCH_NEXT;
  }
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
                           "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                           "/usr/lib64/libtdsodbc.so", "/usr/lib/libtdsodbc.so"})
    if (access(path, R_OK) == 0) return path;
  return "FreeTDS";
}

OdbcLogin odbc_login_for_driver(const std::string& connection_string, const std::string& user,
                                const std::string& password, const std::string& driver) {
  return to_odbc_connection(connection_string, user, password, driver);
}

}  // namespace parelia::platform
