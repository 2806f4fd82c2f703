// The wizard's navigation against a table of submissions: the counter, the
// pseudo-address, the field decoder and each transition.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "lib/ini_file.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "wizard/form_fields.h"
#include "wizard/wizard_navigation.h"

namespace parelia {
namespace {

using testing::TempDir;
using testing::TestFiles;

// Records what the navigation asked of the window. Idle tasks wait in a
// queue until the test runs them, as the message loop would.
struct RecordingHost : WizardHost {
  // Points at the fixture's state, so Nastav_Okno records the page there and the preparation can
  // read the installation number.
  InstallerState* state = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> log_lines;
  std::deque<std::function<void()>> idle;
  std::uint16_t inputs = 0;            // what the preparation returns
  std::function<void()> on_prepare;    // what the preparation sets
  std::function<void()> during_wait;   // events that arrive while waiting

  void Nastav_Okno(std::uint8_t page) override {
    state->current_page = page;
    calls.push_back("page " + std::to_string(page));
  }
  void repaint() override { calls.push_back("repaint"); }
  void close_main_window() override { calls.push_back("close"); }
  // Records the installation number at the moment of the call, so the table shows whether a choice
  // set it before preparing; on_prepare then sets whatever show modes a case needs.
  std::uint16_t Priprava_instal_parametrov() override {
    calls.push_back("prepare " + std::to_string(state->installation_number));
    if (on_prepare) on_prepare();
    return inputs;
  }
  void open_help() override { calls.push_back("help"); }
  // during_wait lets a test deliver a nested browser event in the middle of the wait.
  void wait_with_messages(std::uint64_t ms) override {
    calls.push_back("wait " + std::to_string(ms));
    if (during_wait) during_wait();
  }
  void message(const std::string& text) override { calls.push_back("message " + text); }
  void log(const std::string& text) override { log_lines.push_back(text); }
  // Tasks only queue here and nothing runs until run_idle, so tests can check what the hook did
  // before the deferred action runs.
  void run_when_idle(std::function<void()> task) override { idle.push_back(std::move(task)); }
  // Pops each task before running it, so a task that queues more or re-enters the hook never finds
  // itself at the front; the loop also runs tasks queued by other tasks.
  void run_idle() {
    while (!idle.empty()) {
      auto task = std::move(idle.front());
      idle.pop_front();
      task();
    }
  }
};

// Records the source folder and whether a detailed run was asked for, and always reports success;
// during_run fires inside the run to deliver a nested event.
struct RecordingEngine : ScriptEngine {
  std::vector<std::string> runs;
  std::function<void()> during_run;
  bool Instaluj(const std::string& source_dir, bool detailed) override {
    runs.push_back(source_dir + (detailed ? " detailed" : ""));
    if (during_run) during_run();
    return true;
  }
};

// Succeeds by default. A test replaces result with a failure or with code that writes the
// package's files, and stop tells how a failed update ended; calls counts the attempts.
struct ScriptedUpdate : OnlineUpdate {
  std::function<bool()> result = [] { return true; };
  Stop stop = Stop::failed;
  int calls = 0;
  bool Prepare_from_ftp() override {
    ++calls;
    return result();
  }
  Stop stop_reason() const override { return stop; }
};

// The hidden field appended to every submission. The decoder stops at a name starting with "____",
// so each real field before it ends with the "&" it needs.
const std::string kHidden = "&____abcdefghi=sanbmnbmn";

// nav is declared last, after everything it takes by reference or pointer.
struct Wizard {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  InstallerState state;
  RecordingHost host;
  RecordingEngine engine;
  ScriptedUpdate update;
  WizardNavigation nav{state, host, files, &engine, &update};

  // host.state must be set before any navigation, since Nastav_Okno and the preparation go through
  // it.
  Wizard() {
    host.state = &state;
    state.application_mode = 10;
    state.installer_dir = "/inst/";
    state.package_dir = "/pkg/";
  }
  // One navigation through the hook and the idle queue; returns the cancel flag.
  bool navigate(const std::string& url, const std::string& body = {}) {
    bool cancel = false;
    nav.P_WBRSBeforeNavigate2(url, body, cancel);
    host.run_idle();
    return cancel;
  }
  // A submission of page `page` with `fields` (already encoded) and the hidden field.
  void post(int page, const std::string& fields) {
    state.form_method = "post";
    navigate("http://i" + std::to_string(page) + "/", fields + kHidden + '\0');
  }
  void get(int page, const std::string& fields) {
    state.form_method = "get";
    // A GET carries the same fields in the query string, without the NUL.
    navigate("http://i" + std::to_string(page) + "/?" + fields + kHidden);
  }
};

TEST(FormFields, DecodesEscapesByTheirBytes) {
  struct Case {
    const char* data;
    const char* name;
    std::string value;
  };
  // Escapes decode byte by byte, as the expected texts show. Escapes with a lowercase hex digit,
  // control bytes and malformed escapes each come out as "~", and "+" becomes a blank.
  const std::vector<Case> cases = {
      {"cesta_i=C%3A%5CParelia%5C&x", "cesta_i", "C:\\Parelia\\"},
      {"p=%5C%5Csrv%5Cd%24%5CParelia&x", "p", "\\\\srv\\d$\\Parelia"},
      {"p=p%40ss%231&x", "p", "p@ss#1"},
      {"p=R%26D+%3B%27%5B%5D&x", "p", "R&D ;'[]"},
      {"p=%D4%C0%E0%CC&x", "p", "ÔŔŕĚ"},
      {"p=%cc%Cc&x", "p", "~~"},
      {"p=a%0D%0Ab&x", "p", "a~~b"},
      {"p=%253A&x", "p", "%3A"},  // a decoded "%" is not decoded again
      {"p=a%3&q&x", "p", "a~q"},  // an escape takes the next two characters along
  };
  for (const Case& c : cases) {
    const FormFields fields = FormFields::decode(c.data);
    EXPECT_EQ(fields.find(c.name).value_or("<missing>"), c.value) << c.data;
  }
}

TEST(FormFields, FieldsNeedASeparatorAndEndAtTheHiddenField) {
  // Only a and b are fields, because decoding ends at the name that starts with four underscores.
  const FormFields fields = FormFields::decode("a=1&b=2&____x=3&c=4&");
  ASSERT_EQ(fields.pairs().size(), 2u);
  EXPECT_EQ(fields.find("b"), "2");
  EXPECT_FALSE(fields.find("c"));
  EXPECT_EQ(FormFields::decode("a=1&b=2").find("b"), "");  // its value is not followed by "&"
  // A repeated name yields its first value.
  EXPECT_EQ(FormFields::decode("a=1&a=2&").find("a"), "1");
  // Names are matched with case.
  EXPECT_FALSE(FormFields::decode("A=1&").find("a"));
}

TEST(WizardNavigation, LetsThePageLoadsThroughAndCancelsTheRest) {
  Wizard w;
  // While three loads are pending, the empty address and three file loads all pass, and the count
  // ends at zero.
  w.state.pending_navigations = 3;
  EXPECT_FALSE(w.navigate(""));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w.navigate("file:///tmp/instalr.lk~1"));
  EXPECT_EQ(w.state.pending_navigations, 0);
  // Once nothing is pending, outside addresses are cancelled and each is logged; neither log line
  // comes from the empty address.
  EXPECT_TRUE(w.navigate("https://example.com/"));
  EXPECT_TRUE(w.navigate("javascript:alert(1)"));
  EXPECT_TRUE(w.host.calls.empty());
  ASSERT_EQ(w.host.log_lines.size(), 2u);
  EXPECT_NE(w.host.log_lines[0].find("https://example.com/"), std::string::npos);
}

// The file addresses here are those a browser reports for a Linux folder;
// the Windows browser's follow below.
#ifndef _WIN32
TEST(WizardNavigation, PageFilesLoadWhenFramesOfThePageBeforeTookTheCount) {
  Wizard w;
  // The browser reports the folder's blank and letter escaped.
  w.state.temp_dir = w.dir / "tmp/mój priečinok/";
  // Page files end in "~" followed by this number.
  w.state.page_file_number = "4";
  // The blank and accented letters make the browser's address differ from temp_dir, so matching
  // must undo percent-escapes read as UTF-8.
  const std::string folder = "file://" + w.dir.path() + "tmp/m%C3%B3j%20prie%C4%8Dinok/";
  const std::vector<std::string> page = {"instalr.lk~4", "instalo.lk~4", "instalt.lk~4"};
  for (const std::string& name : page) w.dir.write("tmp/mój priečinok/" + name, "<HTML> </HTML>\r\n");

  // A progress page opens; only its frameset has loaded when the next page opens.
  w.state.pending_navigations = 3;
  // This load takes one of the three pending loads.
  EXPECT_FALSE(w.navigate(folder + page[0]));
  w.state.pending_navigations = 3;
  // The late frames of the progress page take two of the three loads ...
  EXPECT_FALSE(w.navigate(folder + page[1]));
  EXPECT_FALSE(w.navigate(folder + page[2]));
  // ... and the new page still loads whole.
  for (const std::string& name : page) EXPECT_FALSE(w.navigate(folder + name)) << name;
  // Traced: the late frames leave one load, the first new file takes it, and the other two pass as
  // files of the current folder and number, so the count ends at zero.
  EXPECT_EQ(w.state.pending_navigations, 0);
  // The same file reached by host localhost, an upper-case scheme or an escaped tilde is still
  // taken for it.
  for (const std::string& same : {"file://localhost" + w.state.temp_dir + page[2], "FILE://" + w.state.temp_dir + page[2],
                                  folder + "instalt.lk%7E4"})
    EXPECT_FALSE(w.navigate(same)) << same;

  // Nothing else is taken for a page file.
  const std::string slash_escaped = folder.substr(0, folder.size() - 1) + "%2F" + page[2];
  // Rejected: another number or none, the parent folder, a named host, a query or fragment, an
  // escaped slash, a cut-off escape, the http scheme, and "file:" without slashes.
  for (const std::string& other :
       {folder + "instalt.lk~5", folder + "instalt.lk~", "file://" + w.dir.path() + "tmp/" + page[2],
        "file://server" + w.state.temp_dir + page[2], folder + page[2] + "?a=1", folder + page[2] + "#a",
        slash_escaped, folder + page[2] + "%4", "http://localhost" + w.state.temp_dir + page[2],
        "file:" + w.state.temp_dir + page[2]})
    EXPECT_TRUE(w.navigate(other)) << other;
  // None of these addresses reaches the window.
  EXPECT_TRUE(w.host.calls.empty());
}

#else

TEST(WizardNavigation, PageFilesLoadAtTheAddressesOfTheWindowsBrowser) {
  Wizard w;
  w.state.temp_dir = w.dir / "tmp/Môj priečinok/";
  w.state.page_file_number = "4";
  w.dir.write("tmp/Môj priečinok/instalt.lk~4", "<HTML> </HTML>\r\n");
  // C:\...\tmp\Môj priečinok\instalt.lk~4
  const std::string page = w.files.native_path(w.state.temp_dir + "instalt.lk~4");
  std::string forward = page;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  std::string escaped = forward;
  escaped.replace(escaped.find(' '), 1, "%20");
  for (const std::string& same : {"file:///" + forward, "file:///" + escaped, "file://" + page,
                                  "file://localhost/" + forward})
    EXPECT_FALSE(w.navigate(same)) << same;
  std::string other_drive = forward;
  // Swaps the drive letter for one that always differs from it: Q becomes R, and anything else
  // becomes Q.
  other_drive[0] = other_drive[0] == 'Q' ? 'R' : 'Q';
  std::string backslash_escaped = forward;
  backslash_escaped.replace(backslash_escaped.rfind('/'), 1, "%5C");
  // Rejected: another drive, a separator escaped as %5C, a named host, and a file whose last
  // character differs.
  for (const std::string& other : {"file:///" + other_drive, "file:///" + backslash_escaped,
                                   "file://server/" + forward, "file:///" + forward.substr(0, forward.size() - 1) + "5"})
    EXPECT_TRUE(w.navigate(other)) << other;
  EXPECT_TRUE(w.host.calls.empty());
}

#endif

TEST(WizardNavigation, TransitionsOfTheTable) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    int page;
    std::string fields;  // encoded, without the hidden field
    std::vector<std::string> calls;
    std::vector<std::string> runs = {};
  };
  // Button labels are escaped the way FormFields decodes them.
  const std::string go = "action=Pokra%E8uj";
  // Traced: on the welcome page, mode 10 moves to choice page 2, while modes 11 and 31 prepare
  // installation 1 and open start page 4. On the choice page, typ sets installation_number before
  // preparing, which gives "prepare 2"; a missing, zero or non-numeric typ does nothing. Back goes
  // from 3 to 2, from 4 to 3 and from 6 to 4. Vykonaj runs from the installer folder in mode 10
  // and from the package in mode 30, never detailed here.
  const std::vector<Case> cases = {
      {"welcome, mode 10: choice", 10, 1, go, {"page 2"}},
      {"welcome, mode 11: parameters prepared, start page", 11, 1, go, {"prepare 1", "page 4"}},
      {"welcome, mode 31 likewise", 31, 1, go, {"prepare 1", "page 4"}},
      {"choice with typ 2", 10, 2, "typ=2&" + go, {"prepare 2", "page 4"}},
      {"choice without typ does nothing", 10, 2, go, {}},
      {"choice with typ 0 does nothing", 10, 2, "typ=0&" + go, {}},
      {"choice with typ not a number does nothing", 10, 2, "typ=x&" + go, {}},
      {"back from parameters", 10, 3, "action=Sp%E4%9D", {"page 2"}},
      {"back from start", 10, 4, "action=Sp%E4%9D", {"page 3"}},
      {"back from the error page", 10, 6, "action=Sp%E4%9D", {"page 4"}},
      {"execute in mode 10 from the installer's folder", 10, 4, "action=Vykonaj", {}, {"/inst/"}},
      {"execute in mode 30 from the package", 30, 4, "action=Vykonaj", {}, {"/pkg/"}},
      {"close on any page below 100", 10, 7, "action=Ukon%E8", {"close"}},
      {"to the choice from the success page", 10, 7, "action=Na+v%FDber", {"page 2"}},
      {"unknown action does nothing", 10, 1, "action=Nie", {}},
      {"help page", 10, 100, "", {"help"}},
  };
  for (const Case& c : cases) {
    // Each case runs twice on a fresh wizard, once posted and once in the query string, and must
    // act the same both times.
    for (const char* method : {"post", "get"}) {
      Wizard w;
      w.state.application_mode = c.mode;
      w.state.installation_number = 1;
      if (std::string(method) == "post") w.post(c.page, c.fields);
      else w.get(c.page, c.fields);
      EXPECT_EQ(w.host.calls, c.calls) << c.name << " / " << method;
      EXPECT_EQ(w.engine.runs, c.runs) << c.name << " / " << method;
    }
  }
}

TEST(WizardNavigation, AddressesThatAreNotWizardSubmissions) {
  Wizard w;
  w.state.form_method = "get";
  // A submission host must be "i", a number and a slash; each of these addresses misses one part
  // and is cancelled with no action.
  for (const char* url : {"http://i/?action=Ukon%E8&____=", "http://ix/?action=Ukon%E8&____=",
                          "http://i1x/?action=Ukon%E8&____=", "http://i1?action=Ukon%E8&____="}) {
    EXPECT_TRUE(w.navigate(url)) << url;
  }
  EXPECT_TRUE(w.host.calls.empty());
  // Without the hidden field the last field is lost: no action.
  w.navigate("http://i1/?action=Pokra%E8uj");
  EXPECT_TRUE(w.host.calls.empty());
  // A method that is neither post nor get reads no field.
  w.state.form_method = "put";
  w.navigate("http://i1/?action=Pokra%E8uj&____=");
  EXPECT_TRUE(w.host.calls.empty());
  // The progress page and unknown pages only reset the counter.
  w.state.form_method = "get";
  w.state.pending_navigations = 0;
  w.navigate("http://i5/?action=Pokra%E8uj&____=");
  EXPECT_TRUE(w.host.calls.empty());
}

TEST(WizardNavigation, ParameterFieldsAreTakenInOrder) {
  Wizard w;
  // Traced: mode 2 reads the install path from its field, and mode 3 for server and configuration
  // copies the path just read. show_sql 2 takes sql, user and pass, and with listing mode 4
  // cesta_sv is taken too.
  w.state.show_install_path = 2;
  w.state.show_server_path = 3;
  w.state.show_config_path = 3;
  w.state.show_sql = 2;
  w.state.show_listing_file = 4;
  // Each input is label, kind and value, and dat_N fills input N.
  w.state.config_inputs = {{"", 1, "0"}, {"", 5, ""}};
  w.get(3, "cesta_i=C%3A%5CPar%E9lia%5C&sql=S&user=sa&pass=p%40ss%231&cesta_sv=L&podrobne=on&dat_1=5&"
           "dat_2=a%0D%0Ab&action=Pokra%E8uj");
  EXPECT_EQ(w.host.calls, std::vector<std::string>{"page 4"});
  EXPECT_EQ(w.state.install_path, "C:\\Parélia\\");
  EXPECT_EQ(w.state.server_path, "C:\\Parélia\\");
  EXPECT_EQ(w.state.config_path, "C:\\Parélia\\");
  EXPECT_EQ(w.state.sql_password, "p@ss#1");
  EXPECT_EQ(w.state.listing_file_path, "L");
  EXPECT_TRUE(w.state.detailed_log);
  EXPECT_EQ(w.state.config_inputs[0].value, "5");
  // Control bytes in a value become "~", as in the decoder test.
  EXPECT_EQ(w.state.config_inputs[1].value, "a~~b");
}

TEST(WizardNavigation, AMissingFieldKeepsTheParameterPageAndSaysWhy) {
  Wizard w;
  w.state.show_install_path = 2;
  w.state.install_path = "old";
  w.state.detailed_log = true;
  w.state.config_inputs = {{"", 1, "0"}, {"", 1, "0"}, {"", 1, "0"}};
  // Input 2 had no label, so the page did not draw it.
  w.post(3, "cesta_i=new&dat_1=1&dat_3=3&action=Pokra%E8uj");
  EXPECT_TRUE(w.host.calls.empty());
  EXPECT_EQ(w.state.install_path, "new");  // taken before the missing one
  EXPECT_FALSE(w.state.detailed_log);      // taken whatever else is missing
  EXPECT_EQ(w.state.config_inputs[0].value, "1");
  // dat_3 is not taken because reading stops at the missing dat_2.
  EXPECT_EQ(w.state.config_inputs[2].value, "0");
  bool named = false;
  // The log names the definition key of the missing input's label.
  for (const auto& line : w.host.log_lines) named = named || line.find("KE_NAZ_2") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST(WizardNavigation, ParametersNeededShowThePage) {
  struct Case {
    std::function<void(InstallerState&)> set;
    std::uint16_t inputs;
  };
  // Each case alone leads to page 3: one input, or one of these show modes set by the preparation.
  const std::vector<Case> cases = {
      {[](InstallerState&) {}, 1},
      {[](InstallerState& s) { s.show_install_path = 2; }, 0},
      {[](InstallerState& s) { s.show_server_path = 2; }, 0},
      {[](InstallerState& s) { s.show_config_path = 2; }, 0},
      {[](InstallerState& s) { s.show_sql = 2; }, 0},
      {[](InstallerState& s) { s.show_listing_file = 7; }, 0},
  };
  for (const Case& c : cases) {
    Wizard w;
    // The preparation sets the case's show modes when it is called, after the choice and before
    // the page is picked.
    w.host.inputs = c.inputs;
    w.host.on_prepare = [&] { c.set(w.state); };
    w.post(2, "typ=1&action=Pokra%E8uj");
    EXPECT_EQ(w.host.calls.back(), "page 3");
  }
}

TEST(WizardNavigation, OnlineUpdateBranch) {
  {  // A failed update (or none wired) ends on the error page.
    Wizard w;
    w.state.application_mode = 20;
    w.update.result = [] { return false; };
    w.post(1, "action=Pokra%E8uj");
    EXPECT_EQ(w.state.progress_text, "Sťahovanie súborov z internetu");
    // The progress page 5, a repaint and a 1500 ms wait with messages come before the error page
    // 6.
    EXPECT_EQ(w.host.calls, (std::vector<std::string>{"page 5", "repaint", "wait 1500", "page 6"}));
  }
  {  // The package's definition file is opened; mode 21 without parameters runs at once.
    Wizard w;
    w.state.application_mode = 21;
    // The update writes the package's definition file and points definition_file_path at it.
    w.update.result = [&] {
      w.dir.write("pkg/install.ini", "[SETUP]\r\nNAZOV_SW=Balík\r\n");
      w.state.definition_file_path = w.dir / "pkg/install.ini";
      return true;
    };
    w.post(1, "action=Pokra%E8uj");
    // On success the definition file is opened from the new path. Mode 21 has no inputs and no
    // show modes set, so the engine runs from the package folder at once.
    EXPECT_TRUE(w.state.definition_file_open);
    ASSERT_TRUE(w.state.definition_file);
    EXPECT_EQ(w.state.definition_file->path(), w.dir / "pkg/install.ini");
    EXPECT_EQ(w.engine.runs, std::vector<std::string>{"/pkg/"});
  }
  {  // Mode 20 shows the start page instead.
    Wizard w;
    w.state.application_mode = 20;
    w.update.result = [&] {
      w.state.definition_file_path = w.dir.write("pkg/install.ini", "[SETUP]\r\n");
      return true;
    };
    w.post(1, "action=Pokra%E8uj");
    EXPECT_EQ(w.host.calls.back(), "page 4");
    EXPECT_TRUE(w.engine.runs.empty());
  }
  {  // No definition file in the package: the message, and the program stops.
    Wizard w;
    w.state.application_mode = 22;
    w.update.result = [&] {
      w.state.definition_file_path = w.dir / "pkg/missing.ini";
      return true;
    };
    w.post(1, "action=Pokra%E8uj");
    EXPECT_EQ(w.host.calls.back(), "message _Nebolo možné nájsť inicializačný súbor modulu. Program sa nespustí.");
    EXPECT_FALSE(w.state.definition_file_open);
    // The update succeeded but the definition file is missing, so application_mode becomes 255.
    EXPECT_EQ(w.state.application_mode, 255);
  }
  {  // Without an online update wired in, the update fails.
    Wizard w;
    // A second navigation built with no update object; the fixture's own nav is not used in this
    // block.
    WizardNavigation nav(w.state, w.host, w.files, &w.engine, nullptr);
    w.state.application_mode = 23;
    w.state.form_method = "post";
    bool cancel = false;
    nav.P_WBRSBeforeNavigate2("http://i1/", "action=Pokra%E8uj" + kHidden + '\0', cancel);
    w.host.run_idle();
    EXPECT_EQ(w.host.calls.back(), "page 6");
  }
}

TEST(WizardNavigation, AnUpdateThatStopsShowsHowItEnded) {
  const struct {
    OnlineUpdate::Stop stop;
    const char* last_call;  // "" when no page follows
  } cases[] = {
      {OnlineUpdate::Stop::failed, "page 6"},
      {OnlineUpdate::Stop::not_needed, "page 7"},
      {OnlineUpdate::Stop::handed_over, "page 5"},  // the window closes on the progress page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last_call);
    Wizard w;
    w.state.application_mode = 22;
    // The update fails after setting mode 255, so the last page depends on stop_reason: failed
    // shows error page 6, not_needed shows success page 7, and handed_over leaves progress page 5
    // last.
    w.update.result = [&] {
      w.state.application_mode = 255;
      return false;
    };
    w.update.stop = c.stop;
    w.post(1, "action=Pokra%E8uj");
    std::vector<std::string> pages;
    for (const auto& call : w.host.calls)
      if (call.starts_with("page ")) pages.push_back(call);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), c.last_call);
    EXPECT_TRUE(w.engine.runs.empty());
  }
}

TEST(WizardNavigation, APressDuringARunIsIgnoredAndLogged) {
  Wizard w;
  w.state.form_method = "post";
  int nested = 0;
  // The nested press arrives while Instaluj is still running and must be refused rather than start
  // a second run.
  w.engine.during_run = [&] {
    // A second press on "Vykonaj" arrives while the run pumps messages.
    bool cancel = false;
    w.nav.P_WBRSBeforeNavigate2("http://i4/", "action=Vykonaj" + kHidden + '\0', cancel);
    ++nested;
    w.host.run_idle();
  };
  w.post(4, "action=Vykonaj");
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(w.engine.runs.size(), 1u);
  ASSERT_FALSE(w.host.log_lines.empty());
  EXPECT_NE(w.host.log_lines.back().find("Vykonaj"), std::string::npos);
  // busy clears once the run returns, so later presses work again.
  EXPECT_FALSE(w.nav.busy());
  // Likewise "Pokračuj" pressed again during the download of the update.
  w.state.application_mode = 20;
  w.update.result = [] { return false; };
  // A second press arrives during the wait on the progress page; the counter shows the update
  // started only once.
  w.host.during_wait = [&] {
    bool cancel = false;
    w.nav.P_WBRSBeforeNavigate2("http://i1/", "action=Pokra%E8uj" + kHidden + '\0', cancel);
    w.host.run_idle();
  };
  w.post(1, "action=Pokra%E8uj");
  EXPECT_EQ(w.update.calls, 1);
}

TEST(WizardNavigation, ASubmissionWhilePagesLoadIsNotTakenForALoad) {
  Wizard w;
  w.state.form_method = "post";
  w.state.pending_navigations = 2;
  // form_submitted leaves the load counter alone, and the action still waits in the idle queue.
  w.nav.form_submitted("http://i1/", "action=Pokra%E8uj" + kHidden + '\0');
  EXPECT_EQ(w.state.pending_navigations, 2);
  w.host.run_idle();
  EXPECT_EQ(w.host.calls, std::vector<std::string>{"page 2"});
  // A submission to an address outside the wizard does nothing.
  w.nav.form_submitted("https://example.com/form", "a=1&");
  EXPECT_EQ(w.host.calls.size(), 1u);
}

TEST(WizardNavigation, AnActionIsTakenOnlyAfterTheBrowserEvent) {
  Wizard w;
  w.state.form_method = "post";
  bool cancel = false;
  w.nav.P_WBRSBeforeNavigate2("http://i1/", "action=Pokra%E8uj" + kHidden + '\0', cancel);
  // The hook only cancels the navigation and queues the action; the page changes when the queue
  // runs, after the browser event has returned.
  EXPECT_TRUE(cancel);
  EXPECT_TRUE(w.host.calls.empty());
  w.host.run_idle();
  EXPECT_EQ(w.host.calls, std::vector<std::string>{"page 2"});
}

}  // namespace
}  // namespace parelia
