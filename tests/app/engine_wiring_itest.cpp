// The main window as the script engine's host: the silent run prepares the
// parameters first, errors never escape, a close request waits for the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/script_engine_core.h"
#include "support/app_harness.h"

namespace parelia {
namespace {

using namespace parelia::testing;

// An engine double on the real host: brackets its run as the engine does
// and runs `during` in the middle.
class HostedEngine : public ScriptEngine {
 public:
  // Keeps the host and the state by reference, so both must outlive the engine.
  explicit HostedEngine(EngineHost& host, InstallerState& state) : host_(host), state_(state) {}
  std::function<void(EngineHost&)> during;
  std::string install_path_seen, server_path_seen;
  // Records the paths as the engine finds them, then calls run_begins, during, Nastav_Okno(7) and
  // run_ends in that order, so the run ends on page 7, the success page.
  bool Instaluj(const std::string&, bool) override {
    install_path_seen = state_.install_path;
    server_path_seen = state_.server_path;
    host_.run_begins();
    if (during) during(host_);
    host_.Nastav_Okno(7);
    host_.run_ends();
    return true;
  }

 private:
  EngineHost& host_;
  InstallerState& state_;
};

// The harness together with the engine it creates. engine is set only when make_engine is called,
// so tests check it against nullptr.
struct HostedApp {
  AppHarness app;
  HostedEngine* engine = nullptr;
  std::function<void(EngineHost&)> during;
  MainWindowParts parts() {
    MainWindowParts p;
    p.make_engine = [this](EngineHost& host) {
      auto e = std::make_unique<HostedEngine>(host, app.state);
      // during is copied into the engine when the engine is created, so it must be set before run.
      e->during = during;
      engine = e.get();
      return e;
    };
    return p;
  }
};

TEST(EngineWiring, SilentRunPreparesTheParametersBeforeTheEngine) {
  HostedApp h;
  h.app.with_window = false;
  // INSTALACIA=2 selects [INSTAL_2]. With SHOW_CS=3 the engine already sees a server path equal to
  // the install path, which shows the parameters are prepared before Instaluj.
  h.app.definition(
      "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=2\r\n"
      "[INSTAL_2]\r\nSHOW_CI=1\r\nCESTA_INSTALL=C:\\Parelia\\\r\nSHOW_CS=3\r\n");
  EXPECT_EQ(h.app.run(h.parts()), kExitSuccess);
  ASSERT_NE(h.engine, nullptr);
  EXPECT_EQ(h.engine->install_path_seen, "C:\\Parelia\\");
  EXPECT_EQ(h.engine->server_path_seen, "C:\\Parelia\\");
}

TEST(EngineWiring, AnErrorOfTheRunIsShownAndFailsTheSilentRun) {
  HostedApp h;
  h.app.with_window = false;
  h.app.definition("[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\n");
  // The host catches this exception thrown mid-run. It shows one message with the exception's
  // text, and the run exits with kExitRunFailed.
  h.during = [](EngineHost&) { throw std::runtime_error("databáza neodpovedá"); };
  EXPECT_EQ(h.app.run(h.parts()), kExitRunFailed);
  EXPECT_EQ(h.app.ui.texts(), std::vector<std::string>{"Nastala neočakávaná chyba: databáza neodpovedá"});
}

TEST(EngineWiring, CloseRequestDuringARunWaitsForItsEnd) {
  HostedApp h;
  h.app.definition("[SETUP]\r\nINST_MOD=11\r\n");
  bool closed_during_run = true;
  // Closing the window mid-run must not close it yet, and run_in_progress stays true until
  // run_ends.
  h.during = [&](EngineHost& host) {
    auto& window = dynamic_cast<THlavne_okno&>(host);
    window.window()->close();
    closed_during_run = h.app.window.closed;
    EXPECT_TRUE(window.run_in_progress());
  };
  // The test calls Instaluj itself from inside the event loop, standing in for a submitted page.
  h.app.during_loop = [&](FakeWindow&) { h.engine->Instaluj("", false); };
  EXPECT_EQ(h.app.run(h.parts()), kExitSuccess);
  EXPECT_FALSE(closed_during_run);
  // Closed once the run had ended on the success page, without a question.
  EXPECT_TRUE(h.app.window.closed);
  EXPECT_TRUE(h.app.ui.texts().empty());
}

TEST(EngineWiring, TerminationDuringARunClosesAfterIt) {
  HostedApp h;
  h.app.definition("[SETUP]\r\nINST_MOD=11\r\n");
  bool aborted_during_run = true;
  h.during = [&](EngineHost&) {
    // A termination request mid-run sets neither abort_requested nor closed while the run lasts.
    // Both hold once it has ended.
    h.app.process.termination_handler();
    aborted_during_run = h.app.state.abort_requested || h.app.window.closed;
  };
  h.app.during_loop = [&](FakeWindow&) { h.engine->Instaluj("", false); };
  EXPECT_EQ(h.app.run(h.parts()), kExitSuccess);
  EXPECT_FALSE(aborted_during_run);
  EXPECT_TRUE(h.app.window.closed);
  EXPECT_TRUE(h.app.state.abort_requested);
}

// Counts its calls and returns an empty path, which leaves the shown page as it is.
class CountingPages : public PageBuilder {
 public:
  int written = 0;
  std::string write_page(std::uint8_t) override {
    ++written;
    return {};
  }
};

// The real engine in a silent run: no page is written, the exit status is
// the result page.
TEST(EngineWiring, RealEngineInASilentRun) {
  // A numeric VERZIA ends on page 7 and writes FTP_VERZIA=4 into config.ini, while abc ends on
  // page 6 and writes no such key. Both runs leave the same progress text, write no page and show
  // no message.
  for (const std::string version : {"4", "abc"}) {
    AppHarness app;
    app.with_window = false;
    app.definition("[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\nDIR_MADE=1\r\nVERZIA=" + version + "\r\n");
    app.dir.write("prog/config.ini", "[UPDATE]\r\n");
    CountingPages pages;
    MainWindowParts parts;
    parts.pages = &pages;
    parts.make_engine = [&](EngineHost& host) -> std::unique_ptr<ScriptEngine> {
      return std::make_unique<ScriptEngineCore>(
          app.state, EngineServices{app.files, app.process, app.ui, app.clock, app.config, app.bkd, host});
    };
    const bool good = version == "4";
    EXPECT_EQ(app.run(parts), good ? kExitSuccess : kExitRunFailed);
    EXPECT_EQ(app.state.current_page, good ? 7 : 6);
    EXPECT_EQ(app.state.progress_text, "Vykonávam proces");
    EXPECT_EQ(app.dir.read("prog/config.ini").find("FTP_VERZIA=4") != std::string::npos, good);
    EXPECT_EQ(pages.written, 0);
    EXPECT_TRUE(app.ui.texts().empty());
  }
}

}  // namespace
}  // namespace parelia
