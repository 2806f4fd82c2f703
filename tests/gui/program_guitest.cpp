// The real program on a virtual X display: its windows, dialogs and pages as
// a user sees them. Screenshots are left in the test's folder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <signal.h>

#include <filesystem>

#include "gui/gui_driver.h"
#include "support/installation.h"

namespace parelia {
namespace {

using namespace parelia::testing;

TEST(ProgramGui, StartUpMessageAppearsOverTheStatusWindow) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
  Installation inst(kWithWindows);  // no definition file
  ChildProcess run = inst.start();
  const std::string status_window = find_window("Inštalačný modul", 40s);
  const std::string dialog = find_window("Inštalátor");
  ASSERT_FALSE(status_window.empty()) << run.err();
  ASSERT_FALSE(dialog.empty()) << run.err();
  EXPECT_GT(screenshot("gui-start-up-message.png"), 0u);
  press(dialog, "Return");
  EXPECT_EQ(run.wait(15s), 2);
  const std::string log = inst.dir.read("run.log");
  EXPECT_NE(log.find("Nebolo možné načítať inicializčné parametre. Program sa nespustí."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(inst.dir / "tmp"));
}

TEST(ProgramGui, WizardShowsTheWelcomePageAndEndsOnTermination) {
  Installation inst(kWithWindows);
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Parelia Demo\r\nNAZOV_SW=Parelia\r\n"
                 "POPIS_SW=Vitajte v in\x9Atal\xE1" "cii.\r\n");
  ChildProcess run = inst.start();
  const std::string window = find_window("Parelia Demo ver.:10", 40s);
  ASSERT_FALSE(window.empty()) << run.err();
  // The pages lie in the private workspace folder inside the temporary folder;
  // the window may show before its first page is written.
  const std::string page = "tmp/parelia-" + std::to_string(::geteuid()) + "/instalt.lk~1";
  EXPECT_TRUE(wait_until([&] { return inst.dir.read(page).find("Vitajte v in\x9Atal\xE1" "cii.") != std::string::npos; }))
      << inst.dir.read(page);
  EXPECT_GT(screenshot("gui-welcome.png"), 0u);
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait(15s), 0);
  EXPECT_TRUE(std::filesystem::is_empty(inst.dir / "tmp"));
}

TEST(ProgramGui, WithoutTheWindowModuleTheTerminalModesRunAndTheWizardSaysSo) {
  // A display is there, but the window module (and so GTK and WebKitGTK)
  // is not installed beside the program.
  Installation inst(kWithWindows);
  std::filesystem::remove(inst.window_module);
  ChildProcess version = inst.start({"--version"});
  EXPECT_EQ(version.wait(), 0);
  EXPECT_EQ(version.out(), "instalator 10\n");

  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n[INSTAL_1]\r\nNAZOV=A\r\n"
                                        "SHOW_CI=1\r\nCESTA_INSTALL=" + (inst.dir / "out") + "\r\nDIR_MADE=1\r\n"
                                        "DIRMD_CI_1=made\r\n");
  ChildProcess silent = inst.start({});
  EXPECT_EQ(silent.wait(), 0) << silent.out() << silent.err();
  EXPECT_TRUE(std::filesystem::is_directory(inst.dir / "out/made"));

  ChildProcess wizard = inst.start({"11"});
  EXPECT_EQ(wizard.wait(), 2);
  EXPECT_EQ(wizard.out(),
            "[Inštalátor] Sprievodca inštaláciou sa zobrazuje v okne a potrebuje grafické prostredie. Spustite "
            "inštalátor na pracovnej ploche, alebo nainštalujte bez okna v tichom režime (mód 111).\n");
  EXPECT_NE(inst.dir.read("run.log").find("Okno nie je k dispozícii: "), std::string::npos);
}

TEST(ProgramGui, ClosingTheWizardAsksFirst) {
  Installation inst(kWithWindows);
  inst.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Zatvorenie\r\n");
  ChildProcess run = inst.start();
  const std::string window = find_window("Zatvorenie ver.:10", 40s);
  ASSERT_FALSE(window.empty()) << run.err();
  // The window may show before it takes clicks: clicked again until the question comes.
  const auto ask_to_close = [&] {
    std::string question;
    for (int attempt = 0; attempt < 3 && question.empty(); ++attempt) {
      click_close_button(window);
      question = find_window("Ukončenie aplikácie", 10s);
    }
    return question;
  };
  const std::string question = ask_to_close();
  ASSERT_FALSE(question.empty());
  EXPECT_GT(screenshot("gui-close-question.png"), 0u);
  press(question, "Escape");  // dismissing the question is No: the wizard stays
  EXPECT_TRUE(window_gone("Ukončenie aplikácie"));
  EXPECT_TRUE(run.running());
  const std::string again = ask_to_close();
  ASSERT_FALSE(again.empty());
  press(again, "Return");  // "Áno"
  EXPECT_EQ(run.wait(15s), 0);
}

TEST(ProgramGui, ALanguageFileOfTheWorkingFolderRenamesTheDialogTitle) {
  Installation inst(kWithWindows);  // no definition file: the start-up message
  inst.dir.write("work/Language/english.lng", "[ResourceStrings]\r\n1004_Title='Installer'\r\n");
  ChildProcess run({inst.program}, inst.env(), "", inst.dir / "work");
  const std::string dialog = find_window("Installer", 40s);
  ASSERT_FALSE(dialog.empty()) << run.out() << run.err();
  EXPECT_GT(screenshot("gui-language-file.png"), 0u);
  press(dialog, "Return");
  EXPECT_EQ(run.wait(15s), 2);
}

}  // namespace
}  // namespace parelia
