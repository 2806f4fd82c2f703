/*
 * Tests how database connection strings are rebuilt for the ODBC driver. OLE DB-style strings are
 * translated into FreeTDS keyword strings with the caller's credentials and an optional login
 * timeout. The raw splitter's handling of quoting is checked separately. Database names appended
 * with with_catalogue are checked to stay inside the Database value once the result passes through
 * the same translation.
 */
#include "lib/connection_string.h"

#include <gtest/gtest.h>

#include "platform/sql.h"

namespace parelia {
namespace {

// One table row: `expected` is the whole ODBC string, compared exactly, so the order of keywords
// matters; an empty `login_timeout` means the result carries no timeout of its own.
struct Translation {
  const char* name;
  std::string input;  // what the caller built: prefix + database name
  std::string user;
  std::string password;
  std::string expected;
  std::optional<int> login_timeout;
};

// Inserted right after Database (or after Server/Port when there is none) in every translated OLE
// DB string; a passed-through ODBC string gets only ClientCharset=UTF-8, and a DSN string that
// names its own charset gets neither.
const std::string kTail = "TDS_Version=7.4;ClientCharset=UTF-8;";

TEST(ConnectionString, TranslatesOleDbStringsForFreeTds) {
  const Translation cases[] = {
      {"plain host, catalog appended by the caller",
       "Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=SRV;Initial Catalog=BDS",
       "sa", "heslo",
       "DRIVER=FreeTDS;Server=SRV;Port=1433;Database=BDS;" + kTail + "UID=sa;PWD=heslo;", {}},
      {"host,port", "Provider=SQLOLEDB.1;Data Source=10.1.2.3, 1500;Initial Catalog=BKD-3", "u",
       "p", "DRIVER=FreeTDS;Server=10.1.2.3;Port=1500;Database=BKD-3;" + kTail + "UID=u;PWD=p;",
       {}},
      {"named instance keeps its name and gets no port",
       "Provider=SQLOLEDB.1;Data Source=SRV\\SQLEXPRESS;Initial Catalog=MASTER", "u", "p",
       "DRIVER=FreeTDS;Server=SRV\\SQLEXPRESS;Database=MASTER;" + kTail + "UID=u;PWD=p;", {}},
      {"tcp: prefix and this machine",
       "Data Source=tcp:(local),1433;Database=X", "u", "p",
       "DRIVER=FreeTDS;Server=localhost;Port=1433;Database=X;" + kTail + "UID=u;PWD=p;", {}},
      {"address synonyms, credentials in the string lose to ours, unknown keywords dropped",
       "Provider=SQLOLEDB.1;Network Library=DBMSSOCN;Foo=bar;User ID=sa;Password=old;"
       "Network Address=db1;Initial Catalog=Z",
       "kramarova", "kramarova",
       "DRIVER=FreeTDS;Server=db1;Port=1433;Database=Z;" + kTail +
           "UID=kramarova;PWD=kramarova;",
       {}},
      {"connect timeout, application, workstation, language, encryption",
       "Data Source=S;Connect Timeout=5;Application Name=Inštalátor;Workstation ID=PC1;"
       "Current Language=us_english;Encrypt=yes;Initial Catalog=D",
       "u", "p",
       "DRIVER=FreeTDS;Server=S;Port=1433;Database=D;" + kTail +
           "APP=Inštalátor;WSID=PC1;Language=us_english;Encryption=require;UID=u;PWD=p;",
       5},
      {"quoted values with ';', '=' and doubled quotes",
       "Data Source='my;srv';Application Name=a=b;Initial Catalog=\"a\"\"b\"", "u", "p",
       "DRIVER=FreeTDS;Server={my;srv};Port=1433;Database=a\"b;" + kTail +
           "APP=a=b;UID=u;PWD=p;",
       {}},
      {"a blank after '=' belongs to the value",
       "Data Source=S;Initial Catalog= Sklad ", "u", "p",
       "DRIVER=FreeTDS;Server=S;Port=1433;Database={ Sklad };" + kTail + "UID=u;PWD=p;", {}},
      {"credentials that need braces",
       "Data Source=S;Initial Catalog=D", "user;x", "p;w}d=",
       "DRIVER=FreeTDS;Server=S;Port=1433;Database=D;" + kTail + "UID={user;x};PWD={p;w}d=};",
       {}},
      {"a connect timeout of 0 keeps the default limit",
       "Data Source=S;Connect Timeout=0;Initial Catalog=D", "u", "p",
       "DRIVER=FreeTDS;Server=S;Port=1433;Database=D;" + kTail + "UID=u;PWD=p;", {}},
      {"ODBC string passed through",
       "DRIVER={FreeTDS};Server=h;Port=4000;Database=D", "u", "p",
       "DRIVER={FreeTDS};Server=h;Port=4000;Database=D;ClientCharset=UTF-8;UID=u;PWD=p;", {}},
      {"DSN string keeps its own charset",
       "DSN=parelia;ClientCharset=ISO-8859-2;", "u", "p",
       "DSN=parelia;ClientCharset=ISO-8859-2;UID=u;PWD=p;", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is the driver name written into DRIVER=; user and password always come
    // last and replace any User ID or Password in the input.
    const auto result = to_odbc_connection(c.input, c.user, c.password, "FreeTDS");
    EXPECT_EQ(result.connection_string, c.expected);
    EXPECT_EQ(result.login_timeout_seconds, c.login_timeout);
  }
}

// Keys and unquoted values are split at ';' and '='; quoting in single quotes, double quotes or
// braces lets ';' stand inside a value, and a doubled closing mark stands for one. An entry
// without '=' ("D") or without a key ("=orphan") is dropped, and blanks around a quoted value go
// while those in an unquoted value (" v ") stay.
TEST(ConnectionString, SplitsQuotedValues) {
  const auto parts =
      split_connection_string("A=1; B = 'x;''y' ;C={p}}q};D;E=\"\";=orphan;F= v ");
  const std::vector<ConnectionKeyword> expected = {
      {"A", "1"}, {"B", "x;'y"}, {"C", "p}q"}, {"E", ""}, {"F", " v "}};
  EXPECT_EQ(parts, expected);
}

}  // namespace
// A name holding ';' is wrapped in double quotes for the OLE DB form (inner quotes doubled) and in
// braces for the ODBC form; translation turns either into one braced Database value. Example:
// "x;Data Source=evil,1" becomes Database={x;Data Source=evil,1}; so it never becomes a second
// Data Source.
TEST(ConnectionString, TheAppendedDatabaseNameIsOnlyEverTheCatalogue) {
  const std::string ole = "Provider=SQLOLEDB.1;Data Source=srv,1500;Initial Catalog=";
  const std::string odbc = "DRIVER=FreeTDS;Server=srv;Port=1500;Database=";
  const struct {
    std::string prefix;
    std::string name;
    std::string built;
    // Only a substring of the final string is checked, so the trailing ';' in this field decides
    // whether a following keyword is required.
    std::string database;  // as the driver receives it
  } cases[] = {
      {ole, "SYSDB", ole + "SYSDB", "Database=SYSDB;"},
      {ole, "x;Data Source=evil,1", ole + "\"x;Data Source=evil,1\"", "Database={x;Data Source=evil,1};"},
      {ole, "a\"b'c", ole + "\"a\"\"b'c\"", "Database=a\"b'c;"},
      {ole, " {x} ", ole + "\" {x} \"", "Database={ {x} };"},
      {odbc, "x;Server=evil", odbc + "{x;Server=evil}", "Database={x;Server=evil}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string built = with_catalogue(c.prefix, c.name);
    EXPECT_EQ(built, c.built);
    const std::string sent = to_odbc_connection(built, "sa", "pw", "FreeTDS").connection_string;
    // One braced value, which the driver reads whole.
    EXPECT_NE(sent.find(c.database), std::string::npos) << sent;
  }
  // No catalogue: either form stays as it is.
  EXPECT_EQ(with_catalogue(odbc + "master", ""), odbc + "master");
  EXPECT_EQ(with_catalogue(ole + "master", ""), ole + "master");
  // A value holding "};" cannot be kept whole inside braces, so both the ODBC form and the
  // translation of the OLE DB form refuse it with SqlError rather than emit it; the same holds for
  // a password.
  EXPECT_THROW(with_catalogue(odbc, "a};Server=evil"), platform::SqlError);
  EXPECT_THROW(to_odbc_connection(with_catalogue(ole, "a};Server=evil"), "sa", "pw", "FreeTDS"), platform::SqlError);
  EXPECT_THROW(to_odbc_connection(ole + "x", "sa", "ab};Port=1", "FreeTDS"), platform::SqlError);
}

}  // namespace parelia
