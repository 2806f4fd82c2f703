// Translation of the system's OLE DB connection strings into ODBC connection
// strings for the FreeTDS driver, and the catalogue appended to a string.
// Pure text work: the ODBC backend translates with it, the database service
// names the catalogue with it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace parelia {

// One keyword and its value, the value unquoted.
using ConnectionKeyword = std::pair<std::string, std::string>;

// Splits "k1=v1;k2=v2" into keywords and values, in order. Keywords are
// trimmed; a value keeps its blanks unless it is quoted with '...' or "..."
// (the quote doubled inside) or {...} (the closing brace doubled inside).
// Parts without '=' are skipped.
std::vector<ConnectionKeyword> split_connection_string(const std::string& text);

struct OdbcLogin {
  // The full ODBC connection string, user and password included; every
  // keyword and value pair ends with ';'.
  std::string connection_string;
  // The login time-out asked for by the string ("Connect Timeout"); nullopt
  // when it gives none, or 0 (which would mean no limit at all).
  std::optional<int> login_timeout_seconds;
};

// Builds the ODBC connection string for `driver` (a driver name from
// odbcinst.ini or the path of the driver library).
//
// A string that already names "DRIVER=" or "DSN=" is passed through
// unchanged. Any other is read as OLE DB: Data Source/Server/Address/Addr/
// Network Address give Server ("host,port" becomes Server and Port,
// "host\instance" is kept, a "tcp:" prefix is dropped, "(local)" and "." mean
// this machine), Initial Catalog/Database give Database, Connect Timeout
// gives the login time-out, Application Name/Workstation ID/Current Language
// give APP/WSID/Language, Encrypt=yes gives Encryption=require; Provider and
// every other keyword are dropped. The protocol version and the UTF-8 client
// charset are added when the string does not give them, and finally `user`
// and `password`, which win over any in the string. Throws SqlError when a
// value holds "};", which the driver cannot receive intact.
OdbcLogin to_odbc_connection(const std::string& text, const std::string& user,
                             const std::string& password, const std::string& driver);

// The OLE DB string of `prefix` (which ends in "Initial Catalog=" or the
// like) with `database` as its value, quoted with "..." when it holds ';', a
// quote or a brace or has blanks at either end: the name can only ever be
// the catalogue, never further keywords. An ODBC prefix ("DRIVER=" or
// "DSN=") gets the name braced as quote_odbc_value does; a name holding "};"
// then throws SqlError. An empty name adds nothing to either form.
std::string with_catalogue(const std::string& prefix, const std::string& database);

// Quotes an ODBC value with braces when it needs it (';', braces, blanks at
// either end, or an empty value); otherwise returns it unchanged. Braces are
// not doubled, as FreeTDS reads them: a value that holds "};" cannot be
// given (to_odbc_connection refuses it).
std::string quote_odbc_value(const std::string& value);

}  // namespace parelia
