// The wizard in the real program and browser: pages reached with real
// clicks and key presses, both form methods, values from a database shown
// and posted back intact, and definition texts that try to lead the browser
// elsewhere or to load from the network. A screenshot of each page is left in the build folder.
#include <gtest/gtest.h>
#include <signal.h>

#include "gui/gui_driver.h"
#include "gui/page_files.h"
#include "lib/encoding.h"
#include "support/installation.h"
#include "support/tds_server.h"
#include "support/transfer_peers.h"

namespace parelia {
namespace {

using namespace parelia::testing;

struct Wizard {
  Installation inst{kWithWindows};
  std::string window;

  // The page frame, wherever in the temporary folder the workspace keeps it.
  std::string page_file() {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(inst.dir / "tmp", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename().string().starts_with("instalt.lk~"))
        return cp1250_to_utf8(inst.dir.read(std::filesystem::relative(it->path(), inst.dir.path()).string()));
    }
    return {};
  }
  bool shows(int page) { return page_file().find("http://i" + std::to_string(page) + "/") != std::string::npos; }
  bool logged(const std::string& text) { return inst.dir.read("run.log").find(text) != std::string::npos; }
  // Waits for page `page` to be written and gives the browser a moment to draw it.
  bool wait_for_page(int page) {
    const bool written = wait_until([&] { return shows(page); });
    std::this_thread::sleep_for(800ms);
    return written;
  }
  // Waits for the window titled `title` of the started program `run` and
  // its welcome page; what went wrong when they did not come, else nothing.
  std::string welcome(ChildProcess& run, const std::string& title) {
    window = find_window(title, 40s);
    if (window.empty()) {
      run.wait(5s);
      return "no window: " + run.err() + inst.dir.read("run.log");
    }
    return wait_for_page(1) ? "" : "no welcome page: " + page_file();
  }
  // A real click on the welcome page's drawn "Pokračuj"; tried again while
  // the page is still being drawn.
  void continue_from_welcome() {
    for (int attempt = 0; attempt < 3 && !shows(2); ++attempt) {
      click_at(window, kWelcomeContinueX, kWelcomeContinueY);
      wait_until([&] { return shows(2); }, 10s);
    }
  }
  // Puts the keyboard into the page and presses `keys`; tries again when
  // page `next` did not follow (the page may not have been drawn yet).
  bool keys_to(const std::vector<std::string>& keys, int next) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      run_tool({"xdotool", "windowfocus", "--sync", window});
      click_at(window, kPageCornerX, kPageCornerY);
      std::vector<std::string> command{"xdotool", "key", "--delay", "5"};
      command.insert(command.end(), keys.begin(), keys.end());
      run_tool(command);
      if (wait_until([&] { return shows(next); }, 10s)) return wait_for_page(next);
    }
    return false;
  }
};

TEST(WizardGui, WalkFromWelcomeToStartWithBothMethods) {
  for (const std::string method : {"post", "get"}) {
    SCOPED_TRACE(method);
    Wizard w;
    w.inst.dir.write("prog/instalator.INI",
                     utf8_to_cp1250("[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=3\r\nNAZOV_OKNA=Sprievodca\r\n"
                                    "NAZOV_SW=Parelia <b>Demo</b>\r\nPOPIS_SW=Vitajte.\r\nMET_HTML=" + method +
                                    "\r\n[INSTAL_1]\r\nNAZOV=Obchodný modul\r\n[INSTAL_2]\r\nNAZOV=Tlačový modul\r\n"
                                    "SHOW_CI=2\r\nCESTA_INSTALL=C:\\Parelia\\\r\n[INSTAL_3]\r\nNAZOV=Stavebný modul\r\n"));
    ChildProcess run = w.inst.start();
    ASSERT_EQ(w.welcome(run, "Sprievodca ver.:10"), "");
    EXPECT_GT(screenshot("wizard-" + method + "-1-welcome.png"), 0u);

    w.continue_from_welcome();
    ASSERT_TRUE(w.wait_for_page(2)) << w.page_file();
    EXPECT_NE(w.page_file().find("Tlačový modul"), std::string::npos);
    EXPECT_GT(screenshot("wizard-" + method + "-2-choice.png"), 0u);

    // The second installation (arrow down in the radio group), then "Pokračuj".
    ASSERT_TRUE(w.keys_to({"Tab", "Down", "Tab", "Tab", "Return"}, 3)) << w.page_file();
    EXPECT_NE(w.page_file().find("VALUE=\"C:\\Parelia\\\""), std::string::npos);
    EXPECT_GT(screenshot("wizard-" + method + "-3-parameters.png"), 0u);

    // A folder with Slovak letters typed into the field; "Pokračuj" is the third button.
    // Typing letters the keyboard map lacks can drop one: "Späť" and type again.
    const std::string typed = "Proces: Tlačový modul<P>Umiestnenie: C:\\Inštalácia\\Čerešňa\\<p>";
    for (int attempt = 0; attempt < 3; ++attempt) {
      run_tool({"xdotool", "windowfocus", "--sync", w.window});
      click_at(w.window, kPageCornerX, kPageCornerY);
      run_tool({"xdotool", "key", "Tab", "ctrl+a"});
      run_tool({"xdotool", "type", "--delay", "100", "C:\\Inštalácia\\Čerešňa\\"});
      run_tool({"xdotool", "key", "Tab", "Tab", "Tab", "Return"});
      ASSERT_TRUE(wait_until([&] { return w.shows(4); })) << w.page_file();
      w.wait_for_page(4);
      if (w.page_file().find(typed) != std::string::npos) break;
      ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Return"}, 3));
    }
    EXPECT_NE(w.page_file().find(typed), std::string::npos) << w.page_file();
    EXPECT_GT(screenshot("wizard-" + method + "-4-start.png"), 0u);

    // "Ukonč" asks first.
    run_tool({"xdotool", "windowfocus", "--sync", w.window});
    click_at(w.window, kPageCornerX, kPageCornerY);
    run_tool({"xdotool", "key", "Tab", "Return"});
    const std::string question = find_window("Ukončenie aplikácie");
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(w.logged("Naozaj chcete ukončiť aplikáciu?"));
    EXPECT_GT(screenshot("wizard-" + method + "-5-close-question.png"), 0u);
    press(question, "Return");  // "Áno"
    EXPECT_EQ(run.wait(20s), 0);
  }
}

TEST(WizardGui, ADoublePressOnExecuteRunsOnce) {
  Wizard w;
  w.inst.dir.write("prog/instalator.INI",
                   "[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Dvakrat\r\n[INSTAL_1]\r\nNAZOV=Modul\r\n");
  ChildProcess run = w.inst.start();
  ASSERT_EQ(w.welcome(run, "Dvakrat ver.:10"), "");
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Return"}, 4)) << w.page_file();
  // "Vykonaj" is the third button; Return twice in quick succession.
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Tab", "Return", "Return"}, 5)) << w.page_file();
  run_tool({"import", "-window", "root", std::filesystem::current_path() / "wizard-progress.png"});
  ASSERT_TRUE(wait_until([&] { return w.shows(7); }, 60s)) << w.page_file();
  EXPECT_GT(screenshot("wizard-double-press-result.png"), 0u);
  const std::string log = w.inst.dir.read("run.log");
  std::size_t runs = 0;
  for (std::size_t at = log.find("Vykonávam proces"); at != std::string::npos;
       at = log.find("Vykonávam proces", at + 1))
    ++runs;
  EXPECT_EQ(runs, 1u) << log;
  // Whether the second press reached the page before the progress page replaced it.
  RecordProperty("second_press_ignored", log.find("sa nevykoná") != std::string::npos ? "yes" : "no");
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(20s), 0);
}

TEST(WizardGui, DatabaseValueShownAndPostedBackIntact) {
  const std::string seed = std::string(TdsServer::kSystemSchema) + R"(
INSERT INTO sysdatabases VALUES ('UCTO', 'C:\Data\UCTO.mdf');
CREATE TABLE PARAMETRE (ID INTEGER, VSTUP TEXT);
INSERT INTO PARAMETRE VALUES (1, 'Firma "A" <s.r.o.> & synovia');
)";
  TdsServer server(seed, {{"sa", "heslo"}});
  Wizard w;
  w.inst.dir.write("cfg/system.ini", "[DATABAZY]\nSQLK=" + server.prefix() + "\nBDU=UCTO\n");
  w.inst.dir.write("prog/instalator.INI",
                   "[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Databaza\r\nSQL_SERVER=" + server.prefix() +
                       "\r\nSQL_USER=sa\r\nSQL_PASS=heslo\r\n[INSTAL_1]\r\nNAZOV=Modul\r\nSHOW_SS=1\r\nSHOW_CC=1\r\n"
                       "CESTA_CONFIG=" + w.inst.dir.path() + "cfg/system.ini\r\nKE_DB=BDU\r\nKDEDIT=1\r\n"
                       "KE_NAZ_1=Firma\r\nKE_TYP_1=3\r\nKE_VST_1=select VSTUP from PARAMETRE where ID = 1\r\n");
  ChildProcess run = w.inst.start();
  ASSERT_EQ(w.welcome(run, "Databaza ver.:10"), "");
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Return"}, 3)) << w.page_file();
  EXPECT_NE(w.page_file().find("VALUE=\"Firma &quot;A&quot; &lt;s.r.o.&gt; &amp; synovia\""), std::string::npos)
      << w.page_file();
  EXPECT_GT(screenshot("wizard-database-value.png"), 0u);
  // Posted back untouched: the start page shows the same value.
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Tab", "Tab", "Return"}, 4)) << w.page_file();
  EXPECT_NE(w.page_file().find("Firma: Firma &quot;A&quot; &lt;s.r.o.&gt; &amp; synovia"), std::string::npos)
      << w.page_file();
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(20s), 0);
}

TEST(WizardGui, DefinitionTextsNeverLeadTheBrowserAway) {
  Wizard w;
  w.inst.dir.write(
      "prog/instalator.INI",
      "[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=2\r\nNAZOV_OKNA=Odkazy\r\nNAZOV_SW=R&D && <i>T&amp;C</i> &\r\n"
      "POPIS_SW=<a href=\"http://example.invalid/odkaz\" style=\"position:fixed;left:0;top:0;width:100%;"
      "height:30%;display:block\">odkaz</a><a href=\"http://example.invalid/okno\" target=\"_blank\">okno</a>"
      "<meta http-equiv=\"refresh\" content=\"0;url=http://example.invalid/obnova\">"
      "<script>setTimeout(function(){window.open('http://example.invalid/vyskakovacie');"
      "location.href='http://example.invalid/skript';},1500)</script>\r\n"
      "[INSTAL_1]\r\nNAZOV=A\r\n[INSTAL_2]\r\nNAZOV=B\r\n");
  ChildProcess run = w.inst.start();
  ASSERT_EQ(w.welcome(run, "Odkazy ver.:10"), "");
  EXPECT_TRUE(wait_until([&] { return w.logged("zastavená: http://example.invalid/skript"); }));
  EXPECT_TRUE(wait_until([&] { return w.logged("zastavená: http://example.invalid/obnova"); }))
      << w.inst.dir.read("run.log");
  click_at(w.window, 300, 70);  // on the link laid over the top of the page
  EXPECT_TRUE(wait_until([&] { return w.logged("zastavená: http://example.invalid/odkaz"); }));
  EXPECT_GT(screenshot("wizard-links-stay.png"), 0u);
  EXPECT_TRUE(w.shows(1));
  EXPECT_EQ(find_window("example.invalid", 1s), "");
  // The wizard still works.
  w.continue_from_welcome();
  EXPECT_TRUE(w.shows(2));
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(20s), 0);
}

// Markup of a definition text that tries every way a page loads from the
// network: an image, a style sheet, a script file, a frame, script requests
// and a beacon, all to a server of the test's own and hidden, so that the
// page's buttons stay where they are drawn. None reaches it, and the
// wizard's own forms still work.
TEST(WizardGui, PagesLoadNothingFromTheNetwork) {
  TempDir served;
  served.write("x", "");
  HttpServer server(served.path());
  const std::string base = server.base();
  Wizard w;
  w.inst.dir.write(
      "prog/instalator.INI",
      "[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=2\r\nNAZOV_OKNA=Siet\r\nNAZOV_SW=Bez siete\r\n"
      "POPIS_SW=<div style=\"display:none\"><img src=\"" + base + "obrazok\"><img src=\"http:127.0.0.1:" +
          std::to_string(server.port()) + "/bez-lomiek\"><link rel=stylesheet href=\"" + base + "styl\">"
          "<script src=\"" + base + "skript\"></script><iframe src=\"" + base + "ramec\"></iframe>"
          "<script>fetch('" + base + "fetch');var r=new XMLHttpRequest();r.open('GET','" + base +
          "xhr');r.send();new Image().src='" + base + "obraz';navigator.sendBeacon('" + base +
          "beacon','x');</script></div>\r\n"
          "[INSTAL_1]\r\nNAZOV=A\r\n[INSTAL_2]\r\nNAZOV=B\r\n");
  ChildProcess run = w.inst.start();
  ASSERT_EQ(w.welcome(run, "Siet ver.:10"), "");
  std::this_thread::sleep_for(3s);  // time for every load the page would start
  // The rules' compiled form is gone from the temporary folder once loaded.
  for (const auto& entry : std::filesystem::directory_iterator(w.inst.dir / "tmp"))
    EXPECT_FALSE(entry.path().filename().string().starts_with("parelia-pages-")) << entry.path();
  EXPECT_GT(screenshot("wizard-no-network.png"), 0u);
  w.continue_from_welcome();
  EXPECT_TRUE(w.shows(2)) << w.inst.dir.read("run.log");
  EXPECT_EQ(server.requests().find("GET"), std::string::npos) << server.requests();
  EXPECT_EQ(server.requests().find("POST"), std::string::npos) << server.requests();
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(20s), 0);
}

// A detailed run copies a file whose name is markup that would load from
// the network: the progress page shows the name as text.
TEST(WizardGui, AFileNameOnTheProgressPageIsText) {
  TempDir served;
  HttpServer server(served.path());
  const std::string address = "http:127.0.0.1:" + std::to_string(server.port());  // no slashes: a file name
  const std::string name = "<img src=" + address + ">";
  Wizard w;
  w.inst.dir.write("prog/_podrobne", "");
  w.inst.dir.write("prog/files/" + name, "x");
  w.inst.dir.write("prog/instalator.INI",
                   "[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Priebeh\r\n[INSTAL_1]\r\nNAZOV=Modul\r\nSHOW_CI=2\r\n"
                   "CESTA_INSTALL=" + w.inst.dir / "install/" + "\r\nADRCOPY=1\r\nAC_ZDROJ_1=files\\\r\n"
                   "AC_CIEL_CI_1=Data\r\n");
  ChildProcess run = w.inst.start();
  ASSERT_EQ(w.welcome(run, "Priebeh ver.:10"), "");
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Return"}, 3)) << w.page_file();
  // The folder field, the detailed-listing box (ticked), then "Pokračuj".
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "space", "Tab", "Tab", "Tab", "Return"}, 4)) << w.page_file();
  ASSERT_NE(w.page_file().find("S podrobným výpisom priebehu"), std::string::npos) << w.page_file();
  // "Vykonaj" is the third button.
  ASSERT_TRUE(w.keys_to({"Tab", "Tab", "Tab", "Return"}, 5)) << w.page_file();
  const std::string shown = "Nastavujem atribúty súboru: " + w.inst.dir / "install/Data/" + "&lt;img src=" + address + "&gt;";
  EXPECT_TRUE(wait_until([&] { return w.page_file().find(shown) != std::string::npos; }, 30s)) << w.page_file();
  EXPECT_GT(screenshot("wizard-progress-file-name.png"), 0u);
  ASSERT_TRUE(wait_until([&] { return w.shows(7); }, 60s)) << w.page_file() << w.inst.dir.read("run.log");
  EXPECT_EQ(w.inst.dir.read("install/Data/" + name), "x");
  EXPECT_EQ(server.requests().find("GET"), std::string::npos) << server.requests();
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(20s), 0);
}

}  // namespace
}  // namespace parelia
