// Downloads continued at an offset with WinINet: REST on the kept FTP login,
// HTTP byte ranges, and the update service continuing a download that the
// server broke off, against the peers that with-peers started.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/wininet_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "update/update_transfer.h"
#include "windows/transfer_recorders.h"
#include "windows/win_test_env.h"

namespace parelia::testing {
namespace {

using platform::FetchResult;

// These are the 20 bytes the tests expect of pokracovanie.txt, so offset 10 leaves "abcdefghij".
constexpr const char* kWhole = "0123456789abcdefghij";

struct ResumeCase {
  const char* name;
  std::int64_t offset;
  FetchResult result;
  // Each case gives the offset asked for, the expected result, the bytes the stream gets and the
  // begin/end log.
  std::string text;    // what the stream received
  std::string events;  // the begin and end events
};

TEST(WindowsFtpResume, RestartsAtTheOffsetOnTheKeptLogin) {
  REQUIRE_PEER(FTP);
  // The journal position is taken before the login, so only this test's commands are counted.
  const JournalFromNow journal("PARELIA_TEST_FTP_JOURNAL");
  platform::WinInetFtpClient ftp;
  RecordedEvents events;
  // The pump is an empty pump, so nothing is dispatched during a transfer.
  ftp.set_pump([] {});
  ftp.set_events(&events);
  ASSERT_TRUE(ftp.connect("127.0.0.1:" + FTP_port, "anonym", "tajne"));
  // The cases run in order on one login. The begin event reports the whole size, 20, even when
  // resuming, and an offset past the end yields cannot_resume with no events.
  const ResumeCase cases[] = {
      {"the rest", 10, FetchResult::complete, "abcdefghij", "begin 20;end;"},
      {"at the end: nothing more", 20, FetchResult::complete, "", "begin 20;end;"},
      {"past the end: not there", 25, FetchResult::cannot_resume, "", ""},
      {"from the start again", 0, FetchResult::complete, kWhole, "begin 20;end;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder is reset so the log holds only this case's begin and end.
    events = {};
    StringStream out;
    EXPECT_EQ(ftp.get("pokracovanie.txt", out, c.offset), c.result);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(events.log, c.events);
    if (c.result == FetchResult::complete) {
      // Resuming at 10 still ends with a count of 20: the bytes already there are included.
      EXPECT_EQ(events.last, 20) << "the count takes in what was there";
    }
    // Even a refused resume leaves the login open.
    EXPECT_TRUE(ftp.connected());
  }
  // The restart point asked for a file that is missing must not shift the
  // next file.
  StringStream missing, whole;
  EXPECT_EQ(ftp.get("nie je.txt", missing, 5), FetchResult::failed);
  EXPECT_EQ(ftp.get("pokracovanie.txt", whole, 0), FetchResult::complete);
  EXPECT_EQ(whole.text, kWhole);
  ftp.quit();

  // Every get in this test reuses a single login.
  EXPECT_EQ(journal.count("LOGIN anonym"), 1u) << journal.text();
  // 10, 20 and 5, and the 0 that clears the last one.
  EXPECT_EQ(journal.count("REST"), 4u) << journal.text();
}

TEST(WindowsHttpResume, AppendsOnlyARangeThatStartsAtTheOffset) {
  REQUIRE_PEER(RANGE_HTTP);
  REQUIRE_PEER(HTTP);
  const std::string ranges = "http://127.0.0.1:" + RANGE_HTTP_port + "/pokracovanie.txt";
  // Python's own server knows no ranges: it answers 200 with the whole file.
  const std::string no_ranges = "http://127.0.0.1:" + HTTP_port + "/verzia.ini";
  const JournalFromNow journal("PARELIA_TEST_RANGE_HTTP_JOURNAL");
  const struct {
    ResumeCase c;
    std::string url;
  } cases[] = {
      {{"206 from the offset", 10, FetchResult::complete, "abcdefghij", "begin 20;end;"}, ranges},
      {{"416 past the end", 20, FetchResult::cannot_resume, "", ""}, ranges},
      {{"200 with the whole file: started over, not appended", 4, FetchResult::cannot_resume, "", ""}, no_ranges},
  };
  platform::WinInetHttpClient http;
  RecordedEvents events;
  http.set_pump([] {});
  http.set_events(&events);
  for (const auto& [c, url] : cases) {
    SCOPED_TRACE(c.name);
    events = {};
    StringStream out;
    EXPECT_EQ(http.download(url, out, c.offset), c.result);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(events.log, c.events);
  }
  // Only the 206 case asks for a range starting at 10, and it does so once.
  EXPECT_EQ(journal.count("RANGE bytes=10-"), 1u) << journal.text();
}

TEST(WindowsUpdateTransfer, ADownloadBrokenOffIsContinuedOnYes) {
  REQUIRE_PEER(CUT_FTP);
  REQUIRE_PEER(RANGE_HTTP);
  // The peers break this 1000001-byte file off partway, and the HTTP journal below shows the
  // resume at 500000.
  const std::string bytes = read_text(peer_setting("PARELIA_TEST_RESUME_ROOT") + "/prerusany.bin");
  ASSERT_EQ(bytes.size(), 1000001u);
  const JournalFromNow ftp_journal("PARELIA_TEST_CUT_FTP_JOURNAL");
  const JournalFromNow http_journal("PARELIA_TEST_RANGE_HTTP_JOURNAL");
  // The same download runs over FTP and then over HTTP; state.download_via_http selects the
  // transport.
  for (const bool over_http : {false, true}) {
    SCOPED_TRACE(over_http ? "HTTP" : "FTP");
    TempDir dir;
    TestFiles files{dir / "tmp/"};
    FakeUi ui;
    InstantClock clock;
    InstallerState state;
    FakeUpdateWindow window{state, files, ui};
    platform::WinInetFtpClient ftp;
    platform::WinInetHttpClient http;
    UpdateTransfer transfer{state, files, ui, clock, ftp, http, window,
                            {"127.0.0.1:" + CUT_FTP_port, "http://127.0.0.1:" + RANGE_HTTP_port + "/"}};
    state.download_via_http = over_http;
    // The single retry question is answered yes, which makes the transfer continue.
    ui.answers = {true};
    dir.write("pkg/.keep", "");

    EXPECT_TRUE(transfer.Stiahni_subor("prerusany.bin", dir / "pkg/prerusany.bin"));
    transfer.Connect_Disconect_FTP(false);

    EXPECT_TRUE(dir.read("pkg/prerusany.bin") == bytes) << "the file is whole";
    // Once the file is complete, the partial file is gone.
    EXPECT_FALSE(dir.exists("pkg/.prerusany.bin.part"));
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?"});
  }
  EXPECT_EQ(ftp_journal.count("REST"), 1u) << ftp_journal.text();
  // Over both runs there is one FTP REST, and a second login because the cut drops the first
  // connection.
  EXPECT_EQ(ftp_journal.count("LOGIN qz418276"), 2u) << "the dropped connection is made again";
  EXPECT_EQ(http_journal.count("RANGE bytes=500000-"), 1u) << http_journal.text();
}

}  // namespace
}  // namespace parelia::testing
