// odbc32 through Wine to the host's FreeTDS and our TDS server, and WinINet
// against pyftpdlib and Python's HTTP server (started by with-peers).
#include <windows.h>

#include <string>

#include "platform/odbc/odbc_connection.h"
#include "platform/windows/wininet_transfer.h"
#include "windows/transfer_recorders.h"
#include "windows/win_test_env.h"

namespace parelia::platform {
namespace {

using testing::peer_setting;
using testing::read_text;
using testing::RecordedEvents;
using testing::StringStream;

TEST(WindowsOdbc, OleDbPrefixReachesTheTdsServerThroughFreeTds) {
  REQUIRE_PEER(TDS);
  OdbcConnection database;
  // An OLE DB style connection string, Provider included, with the database name appended per
  // call.
  const std::string prefix = "Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=127.0.0.1," + TDS_port +
                             ";Initial Catalog=";
  try {
    // Printing the SqlError text shows why the open failed instead of an uncaught exception.
    database.open(prefix + "master", "sa", "heslo");
  } catch (const SqlError& error) {
    FAIL() << error.what();
  }
  ASSERT_TRUE(database.is_open());
  const SqlRows rows = database.query("SELECT ID, NAZOV FROM ZOZNAM ORDER BY ID", 30);
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.columns, (std::vector<std::string>{"ID", "NAZOV"}));
  EXPECT_EQ(rows.rows[0][1], "Účtovníctvo");
  // The second row's NAZOV is NULL and arrives as nullopt, not as an empty string.
  EXPECT_EQ(rows.rows[1][1], std::nullopt);
  database.execute("INSERT INTO ZOZNAM VALUES (3, 'Mzdy')", 30);
  // A statement on a missing table throws rather than returning empty rows.
  EXPECT_THROW(database.execute("SELECT * FROM NEEXISTUJE", 30), SqlError);
  database.close();
  EXPECT_FALSE(database.is_open());

  // The server's journal records the login and each statement with the database name before a tab.
  const std::string journal = read_text(peer_setting("PARELIA_TEST_TDS_JOURNAL"));
  EXPECT_NE(journal.find("LOGIN sa"), std::string::npos) << journal;
  EXPECT_NE(journal.find("master\tINSERT INTO ZOZNAM VALUES (3, 'Mzdy')"), std::string::npos) << journal;

  // A wrong password throws and leaves the connection closed.
  OdbcConnection refused;
  EXPECT_THROW(refused.open(prefix + "master", "sa", "zle heslo"), SqlError);
  EXPECT_FALSE(refused.is_open());
}

TEST(WindowsFtp, TwoDownloadsShareOneLoginAndQuitEndsIt) {
  REQUIRE_PEER(FTP);
  // Counts only journal lines written from here on.
  const testing::JournalFromNow journal("PARELIA_TEST_FTP_JOURNAL");
  WinInetFtpClient ftp;
  RecordedEvents events;
  int pumps = 0;
  ftp.set_pump([&] { ++pumps; });
  ftp.set_events(&events);
  ASSERT_TRUE(ftp.connect("127.0.0.1:" + FTP_port, "anonym", "tajne"));
  EXPECT_TRUE(ftp.connected());
  StringStream first, second, missing;
  ASSERT_EQ(ftp.get("prvy.txt", first, 0), FetchResult::complete);
  ASSERT_EQ(ftp.get("druhy.txt", second, 0), FetchResult::complete);
  // A missing file fails without ending the login.
  EXPECT_EQ(ftp.get("nie je.txt", missing, 0), FetchResult::failed);
  EXPECT_EQ(first.text, "prvy subor");
  EXPECT_EQ(second.text, "druhy subor");
  // The size of the first file of a login too: binary mode comes first.
  EXPECT_EQ(events.log, "begin 10;end;begin 11;end;");
  EXPECT_TRUE(ftp.connected()) << "a missing file leaves the login good";
  ftp.quit();
  EXPECT_FALSE(ftp.connected());

  // One login for both downloads, a passive connection for each transfer, and one QUIT from quit.
  EXPECT_EQ(journal.count("LOGIN anonym"), 1u) << journal.text();
  EXPECT_GE(journal.count("PASV"), 2u) << journal.text();
  EXPECT_EQ(journal.count("QUIT"), 1u) << journal.text();
}

TEST(WindowsFtp, AbortFromAWorkEventEndsTheDownloadAndDropsTheConnection) {
  REQUIRE_PEER(FTP);
  WinInetFtpClient ftp;
  RecordedEvents events;
  int pumps = 0;
  ftp.set_pump([&] { ++pumps; });
  ftp.set_events(&events);
  ASSERT_TRUE(ftp.connect("127.0.0.1:" + FTP_port, "anonym", "tajne"));
  // Every work event asks to abort, so the download ends soon after it starts.
  events.on_work = [&] { ftp.abort(); };
  StringStream out;
  const auto begun = GetTickCount64();
  EXPECT_EQ(ftp.get("velky.bin", out, 0), FetchResult::failed);
  EXPECT_LT(GetTickCount64() - begun, 2500u);  // the whole file takes 3 s at the server's pace
  // Less than the whole file arrived before the abort.
  EXPECT_LT(out.text.size(), 3000000u);
  // The pump ran during the download.
  EXPECT_GT(pumps, 0);
  EXPECT_FALSE(ftp.connected());
  // The work end is still reported after an abort.
  EXPECT_NE(events.log.find("end;"), std::string::npos);
}

TEST(WindowsFtp, RefusedLoginIsNoConnection) {
  REQUIRE_PEER(FTP);
  WinInetFtpClient ftp;
  EXPECT_FALSE(ftp.connect("127.0.0.1:" + FTP_port, "anonym", "zle"));
  EXPECT_FALSE(ftp.connected());
  StringStream out;
  // With no login, a get fails instead of connecting.
  EXPECT_EQ(ftp.get("prvy.txt", out, 0), FetchResult::failed);
}

TEST(WindowsHttp, DownloadsADocumentAndRefusesAnErrorStatus) {
  REQUIRE_PEER(HTTP);
  WinInetHttpClient http;
  http.set_pump([] {});
  StringStream out, missing, failing;
  EXPECT_EQ(http.download("http://127.0.0.1:" + HTTP_port + "/verzia.ini", out, 0), FetchResult::complete);
  EXPECT_EQ(out.text, "ini obsah");
  // An error status fails the download.
  EXPECT_EQ(http.download("http://127.0.0.1:" + HTTP_port + "/nie-je.ini", missing, 0), FetchResult::failed);
  // A stream that refuses writes makes a good download fail as well.
  failing.fail = true;
  EXPECT_EQ(http.download("http://127.0.0.1:" + HTTP_port + "/verzia.ini", failing, 0), FetchResult::failed);
}

}  // namespace
}  // namespace parelia::platform
