// What reaches the server through the real FreeTDS driver when names and
// passwords hold the characters of the connection string itself.
#include <gtest/gtest.h>

#include "db_test_env.h"
#include "platform/odbc/odbc_connection.h"
#include "support/tds_server.h"

namespace parelia::testing {
namespace {

TEST(ConnectionKeywords, ADatabaseNameIsOnlyEverTheCatalogue) {
  // The name would point the login, with its password, at another server.
  TdsServer other(TdsServer::kSystemSchema, {{"sa", "heslo"}});
  const std::string name = "X;Data Source=127.0.0.1," + std::to_string(other.port()) + ";Initial Catalog=SYSDB";
  TdsServer server(std::string(TdsServer::kSystemSchema) + "INSERT INTO sysdatabases VALUES ('" + name +
                       "', 'C:\\Data\\x.mdf');",
                   {{"sa", "heslo"}});
  platform::OdbcConnection connection;
  DbTestEnv env(connection, {});

  EXPECT_NO_THROW(env.bkd->connect(server.prefix(), name, "sa", "heslo"));

  EXPECT_EQ(server.journal(), (std::vector<JournalEntry>{{name, "LOGIN sa"}}));
  EXPECT_EQ(other.logins(), 0);
}

TEST(ConnectionKeywords, AValueTheDriverCannotCarryIsRefusedNeverSplit) {
  TdsServer server(TdsServer::kSystemSchema, {{"sa", "ab};cd"}, {"jano", "a;b{c}}d}"}});
  platform::OdbcConnection connection;

  // "};" would end the braced value and make the rest keywords (Port=1).
  try {
    connection.open(server.prefix() + "master", "sa", "ab};Port=1");
    ADD_FAILURE() << "connected";
  } catch (const platform::SqlError& e) {
    EXPECT_EQ(std::string(e.what()), "The value of PWD holds \"};\", which the ODBC driver cannot take");
  }
  EXPECT_THROW(connection.open(server.prefix() + "master", "sa", "ab};cd"), platform::SqlError);
  EXPECT_EQ(server.logins(), 0);

  // Braces and semicolons that do not form "};" arrive intact.
  EXPECT_NO_THROW(connection.open(server.prefix() + "master", "jano", "a;b{c}}d}"));
  EXPECT_TRUE(connection.is_open());
}

TEST(ConnectionKeywords, AConnectionStringBeyondSixteenBitsReachesTheDriverWhole) {
  TdsServer server(TdsServer::kSystemSchema, {{"sa", "heslo"}});
  platform::OdbcConnection connection;
  // The driver ignores a keyword it does not know; its length must not wrap.
  const std::string text = "DRIVER=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(server.port()) +
                           ";TDS_Version=7.4;Database=master;Filler=" + std::string(40000, 'x') + ";";
  EXPECT_NO_THROW(connection.open(text, "sa", "heslo"));
  EXPECT_TRUE(connection.is_open());
  EXPECT_EQ(server.journal(), (std::vector<JournalEntry>{{"master", "LOGIN sa"}}));
}

}  // namespace
}  // namespace parelia::testing
