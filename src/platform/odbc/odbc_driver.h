// What differs between the platforms' ODBC drivers: which driver is taken
// when none is configured, and the connection string it is given.
#pragma once

#include <string>

#include "lib/connection_string.h"

namespace parelia::platform {

// The driver for SQL Server that this machine has (`environment` is the
// SQLHENV to ask the driver manager with).
std::string default_odbc_driver(void* environment);

// The system's connection string translated for `driver`.
OdbcLogin odbc_login_for_driver(const std::string& connection_string, const std::string& user,
                                const std::string& password, const std::string& driver);

}  // namespace parelia::platform
