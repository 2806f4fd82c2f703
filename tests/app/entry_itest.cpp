// The whole run on doubles: showing, closing, the silent run, help,
// termination, and the exit status.
#include "app/entry.h"

#include <gtest/gtest.h>

#include "support/app_harness.h"

namespace parelia {
namespace {

using namespace parelia::testing;

// The question the close handler shows. Two tests compare the shown texts against it, so a change
// of wording in the entry code has to be made here too.
constexpr const char* kCloseQuestion = "Naozaj chcete ukončiť aplikáciu?";

// Engine double that records the source folder and detail flag of each call and returns `result`,
// so a test decides whether the silent run succeeds.
class RecordingEngine : public ScriptEngine {
 public:
  bool result = true;
  std::vector<std::pair<std::string, bool>> runs;
  bool Instaluj(const std::string& source_dir, bool detailed) override {
    // Each call appends one pair. SilentModeRunsTheEngineWithoutAWindow asserts a single pair, so
    // a second engine run would show up as a size of 2.
    runs.emplace_back(source_dir, detailed);
    return result;
  }
};

// Page double that records each requested page number and returns "/page" plus that number. For
// page 1 it returns "/page1", which the window then lists in loaded_pages.
class RecordingPages : public PageBuilder {
 public:
  std::vector<int> pages;
  std::string write_page(std::uint8_t page) override {
    pages.push_back(page);
    return "/page" + std::to_string(page);
  }
};

// Counts disconnect calls. Both tests that pass this double expect exactly one disconnect once the
// run has ended.
class RecordingTransfer : public TransferClient {
 public:
  int disconnects = 0;
  void disconnect() override { ++disconnects; }
};

// The full wizard path: the definition sets mode 11 and the window title. The loop hook closes
// twice, and only the second close takes effect, because the first answer queued is No.
TEST(Entry, WizardShowsTheWelcomePageAndAsksBeforeClosing) {
  AppHarness app;
  app.definition("[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Parelia Obchod\r\n");
  // Answers are used in order, one for each question shown. The two entries match the two
  // identical texts checked further down.
  app.ui.answers = {false, true};  // the first close is refused, the second accepted
  app.during_loop = [](FakeWindow& w) {
    w.close();
    // After a refused close the fake window must still be open. `closed` is read from the window's
    // record at that moment, between the two closes.
    EXPECT_FALSE(w.record().closed);
    w.close();
  };
  RecordingPages pages;
  RecordingTransfer transfer;
  // The three pointers are the page builder, the engine and the transfer client, in the same order
  // the other tests pass them; nullptr leaves that service out.
  EXPECT_EQ(app.run({&pages, nullptr, &transfer}), kExitSuccess);
  // The caption joins NAZOV_OKNA with the program's version, 10. The same number is what
  // `--version` prints in the program tests.
  EXPECT_EQ(app.window.caption, "Parelia Obchod ver.:10");
  EXPECT_TRUE(app.window.shown);
  // Only the welcome page, number 1, is built. Closing from it builds no further page.
  EXPECT_EQ(pages.pages, std::vector<int>{1});
  EXPECT_EQ(app.window.loaded_pages, std::vector<std::string>{"/page1"});
  EXPECT_EQ(app.ui.texts(), (std::vector<std::string>{kCloseQuestion, kCloseQuestion}));
  EXPECT_EQ(app.ui.title, "Parelia Obchod");
  // An accepted close sets abort_requested. After it the run disconnects once and removes the
  // workspace file checked below.
  EXPECT_TRUE(app.state.abort_requested);
  EXPECT_EQ(transfer.disconnects, 1);
  EXPECT_FALSE(app.dir.exists("tmp/instalt.lk~1"));  // the workspace is cleaned
}

// FormCloseQuery returns true (close allowed) exactly in the cases where no question is shown, and
// abort_requested is set in those same cases.
TEST(Entry, CloseQuestionDependsOnPageAndMode) {
  struct Case {
    const char* name;
    int mode;
    int page;
    bool asks;
  } cases[] = {
      {"error page", 11, 6, true},
      {"success page", 11, 7, false},
      {"after a stop", 255, 3, false},
      {"silent mode", 111, 0, false},
  };
  for (const auto& c : cases) {
    // A fresh harness for each case, so answers and state never carry over from one case to the
    // next.
    AppHarness app;
    auto window = app.main_window();
    app.state.application_mode = static_cast<std::uint8_t>(c.mode);
    app.state.current_page = static_cast<std::uint8_t>(c.page);
    // One No is queued. Where the case asks, that No refuses the close. For example, the error
    // page 6 in mode 11 returns false, while the success page 7 returns true without asking.
    app.ui.answers = {false};
    EXPECT_EQ(window->FormCloseQuery(), !c.asks) << c.name;
    EXPECT_EQ(app.ui.texts().size(), c.asks ? 1u : 0u) << c.name;
    // Mode 255 is what the guard leaves after a refusal (see RefusalBroadcastsAndStops), and 111
    // is the silent mode; in neither of them is a question asked.
    EXPECT_EQ(app.state.abort_requested, !c.asks) << c.name;
  }
}

// Mode 23 comes from the first argument. The test only checks that the description read from
// POPIS_SW is replaced by the fixed notice.
TEST(Entry, ModeTwentyThreeAnnouncesTheUpdatedInstaller) {
  AppHarness app;
  app.process.args = {"23", "5", "/m.ini"};
  app.definition("[SETUP]\r\nPOPIS_SW=Pôvodný popis\r\n");
  app.ui.answers = {true};
  app.run();
  EXPECT_EQ(app.state.software_description, "Inštalačný modul bol úspešne aktualizovaný");
}

TEST(Entry, ErrorPageGivesExitStatusOne) {
  AppHarness app;
  app.definition("[SETUP]\r\nINST_MOD=11\r\n");
  app.ui.answers = {true};
  // The hook moves the state to page 6 before closing. With the Yes answer the close goes through,
  // and the error page is mapped to kExitRunFailed.
  app.during_loop = [&](FakeWindow& w) {
    app.state.current_page = 6;
    w.close();
  };
  EXPECT_EQ(app.run(), kExitRunFailed);
}

TEST(Entry, StartUpFailureEndsWithStatusTwoAndCleansUp) {
  AppHarness app;
  // Mode 12 given as the argument is rejected before any window is shown. The wrong-mode text is
  // the only message, and the workspace file is still removed.
  app.process.args = {"12"};
  app.definition("[SETUP]\r\n");
  EXPECT_EQ(app.run(), kExitStartFailed);
  EXPECT_FALSE(app.window.shown);
  EXPECT_EQ(app.ui.texts(), std::vector<std::string>{"Nesprávny aplikačný mód. Program sa nespustí."});
  EXPECT_FALSE(app.dir.exists("tmp/instalt.lk~1"));
}

TEST(Entry, WithoutADisplayTheWizardSaysSo) {
  AppHarness app;
  // with_window false stands for a session without a display. Mode 10 needs the wizard, so the
  // start fails with kNeedsDisplayMessage.
  app.with_window = false;
  app.definition("[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=2\r\n");
  EXPECT_EQ(app.run(), kExitStartFailed);
  EXPECT_EQ(app.ui.texts(), std::vector<std::string>{kNeedsDisplayMessage});
  EXPECT_FALSE(app.dir.exists("tmp/instalt.lk~1"));
}

TEST(Entry, SilentModeRunsTheEngineWithoutAWindow) {
  // Runs once for each engine result: true gives kExitSuccess and false gives kExitRunFailed, and
  // every other expectation holds in both passes.
  for (bool engine_result : {true, false}) {
    AppHarness app;
    app.with_window = false;
    app.definition("[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=3\r\n[INSTAL_3]\r\n");
    RecordingEngine engine;
    engine.result = engine_result;
    RecordingPages pages;
    EXPECT_EQ(app.run({&pages, &engine, nullptr}), engine_result ? kExitSuccess : kExitRunFailed);
    ASSERT_EQ(engine.runs.size(), 1u);
    // The engine receives the prog folder with a trailing slash and a detail flag of false.
    EXPECT_EQ(engine.runs[0].first, app.dir / "prog/");
    EXPECT_FALSE(engine.runs[0].second);
    EXPECT_EQ(app.state.installation_number, 3);
    // No page is built and no message is shown, because silent mode has no window.
    EXPECT_TRUE(pages.pages.empty());
    EXPECT_TRUE(app.ui.texts().empty());
  }
}

TEST(Entry, SilentModeWithoutAnEngineIsNoSuccess) {
  AppHarness app;
  app.with_window = false;
  app.definition("[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  // With no engine passed, silent mode cannot succeed.
  EXPECT_EQ(app.run(), kExitRunFailed);
}

TEST(Entry, RefusingToCloseTheSystemEndsQuietly) {
  AppHarness app;
  app.definition("[SETUP]\r\nINST_MOD=11\r\n");
  // -1 keeps the system marker held on every probe, so the guard asks. The No then ends the run
  // after one broadcast, before the workspace file is taken.
  app.process.held_by_others["Obchodný modul systému Parela"] = -1;
  app.ui.answers = {false};
  EXPECT_EQ(app.run(), kExitStartFailed);
  EXPECT_EQ(app.process.broadcasts.size(), 1u);
  EXPECT_EQ(app.ui.texts().size(), 1u);  // the question only
  EXPECT_FALSE(app.dir.exists("tmp/instalt.lk~1"));  // no workspace was taken
}

TEST(Entry, TerminationClosesWithoutAskingAndCleansUp) {
  AppHarness app;
  app.definition("[SETUP]\r\nINST_MOD=11\r\n");
  RecordingTransfer transfer;
  // The run installs the termination handler. Calling it from the loop closes the window with no
  // question, and it still causes the abort, the disconnect and the clean-up, with a success
  // status.
  app.during_loop = [&](FakeWindow&) {
    ASSERT_TRUE(app.process.termination_handler);
    app.process.termination_handler();  // SIGTERM arrives while the wizard is shown
  };
  EXPECT_EQ(app.run({nullptr, nullptr, &transfer}), kExitSuccess);
  EXPECT_TRUE(app.window.closed);
  EXPECT_TRUE(app.ui.texts().empty());
  EXPECT_TRUE(app.state.abort_requested);
  EXPECT_EQ(transfer.disconnects, 1);
  EXPECT_FALSE(app.dir.exists("tmp/instalt.lk~1"));
}

TEST(Entry, ProgressLinesShowTheProgressPageAndPause) {
  AppHarness app;
  RecordingPages pages;
  {
    auto window = app.main_window({&pages, nullptr, nullptr});
    // main_window installs bkd.progress_line for as long as the window lives. Each line is stored,
    // switches to page 5 and advances the instant clock by at least 1500 ms.
    ASSERT_TRUE(app.bkd.progress_line);
    const std::uint64_t before = app.clock.now;
    app.bkd.progress_line("Pripájam sa na databázu: X");
    EXPECT_EQ(app.state.progress_text, "Pripájam sa na databázu: X");
    EXPECT_EQ(app.state.current_page, 5);
    EXPECT_EQ(pages.pages, std::vector<int>{5});
    EXPECT_GE(app.clock.now - before, 1500u);
  }
  // The callback is empty again once the window has been destroyed at the end of the block.
  EXPECT_FALSE(app.bkd.progress_line);  // gone with the window
}

// Help opens help_file only when it names an existing file. The first two calls, with the default
// path and with a missing path, open nothing; after the file is written, on_help_request opens
// exactly that path.
TEST(Entry, HelpOpensTheDocumentWhenItExists) {
  AppHarness app;
  auto window = app.main_window();
  window->WMSysCommand_help();
  app.state.help_file = app.dir / "missing.html";
  window->WMSysCommand_help();
  EXPECT_TRUE(app.process.opened_documents.empty());
  app.state.help_file = app.dir.write("Navod.html", "x");
  window->on_help_request();
  EXPECT_EQ(app.process.opened_documents, std::vector<std::string>{app.dir / "Navod.html"});
}

}  // namespace
}  // namespace parelia
