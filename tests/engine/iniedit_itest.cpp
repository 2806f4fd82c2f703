// INIEDIT on real INI files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/families.h"
#include "platform/linux/linux_shell_folders.h"
#include "support/engine_harness.h"

namespace parelia {
namespace {

using testing::EngineHarness;

// Shell folders of a home inside the test folder, with a desktop.
struct ShellHome {
  explicit ShellHome(EngineHarness& h) : folders(h.process, h.files) {
    h.process.env["HOME"] = h.dir / "home";
    h.dir.write("home/Desktop/.keep", "");
    h.services.shell_folders = &folders;
  }
  platform::LinuxShellFolders folders;
};

TEST(IniEditFamily, WritesEntriesAndKeepsTheRestOfTheFile) {
  EngineHarness h;
  ShellHome home(h);
  h.state.sql_server = "SRV\\SQL";
  h.state.server_path = h.dir / "server/";
  h.dir.write("install/Data/app.ini",
              "; the module's settings\r\n[DB]\r\nServer=old\r\nKeep=1\r\n\r\n[Other]\r\n; note\r\nX=y\r\n");
  h.definition(
      "[INSTAL_1]\nINIEDIT=1\nIE_SUB_CI_1=Data\\app.ini\nIE_POC_1=8\n"
      // an existing key overwritten: the literal followed by the SQL server
      "IE_SEKC_1_1=DB\nIE_PARAM_1_1=Server\nIE_HODN_1_1=Provider=SQLOLEDB;Data Source=\nIE_HODN_SS_1_1=.\n"
      // CI before CS; "." appends the folder alone
      "IE_SEKC_1_2=DB\nIE_PARAM_1_2=Path\nIE_HODN_CI_1_2=.\nIE_HODN_CS_1_2=X\n"
      // nothing to write: the key stays untouched
      "IE_SEKC_1_3=Other\nIE_PARAM_1_3=X\n"
      // a shortcut file on the desktop, and the desktop folder
      "IE_SEKC_1_4=Links\nIE_PARAM_1_4=Lnk\nIE_HODN_CI_1_4=Obchod.exe\nIE_HODN_ZT_1_4=2\nIE_HODN_ZN_1_4=Obchod\n"
      "IE_SEKC_1_5=Links\nIE_PARAM_1_5=Dir\nIE_HODN_CI_1_5=Obchod.exe\nIE_HODN_ZT_1_5=12\n"
      // quick launch has no folder here: no path to write
      "IE_SEKC_1_6=Links\nIE_PARAM_1_6=Quick\nIE_HODN_CI_1_6=Obchod.exe\nIE_HODN_ZT_1_6=4\n"
      // an empty section or key is skipped
      "IE_PARAM_1_7=K\nIE_HODN_1_7=v\n"
      "IE_SEKC_1_8=Other\nIE_HODN_1_8=v\n");
  auto r = h.make_run();
  EXPECT_TRUE(make_iniedit_family()->exec(r->run));
  const std::string install = h.dir / "install/";
  const std::string desktop = h.dir / "home/Desktop/";
  EXPECT_EQ(h.dir.read("install/Data/app.ini"),
            "; the module's settings\r\n[DB]\r\nServer=Provider=SQLOLEDB;Data Source=SRV\\SQL\r\nKeep=1\r\n"
            "Path=" + install + "\r\n\r\n[Other]\r\n; note\r\nX=y\r\n"
            "[Links]\r\nLnk=" + desktop + "Obchod.lnk\r\nDir=" + desktop + "\r\n");
  EXPECT_FALSE(h.dir.exists("home/Desktop/Obchod.lnk"));  // paths only, no shortcut
  EXPECT_EQ(h.host.progress_lines, std::vector<std::string>{"Editujem ini súbor: " + install + "Data\\app.ini"});
  EXPECT_FALSE(r->run.failed());
  EXPECT_TRUE(h.ui.texts().empty());
}

TEST(IniEditFamily, FilesThatCannotBeEdited) {
  struct Case {
    const char* name;
    std::string item;
    std::string question;  // {install} replaced; "" = none
    bool failed;
  };
  const Case cases[] = {
      {"no entries", "IE_SUB_CI_1=app.ini\nIE_POC_1=0",
       "Neexistuje editovaný súbor {install}app.ini. Editovanie sa nevykoná. Mám pokračovať?", true},
      {"missing file", "IE_SUB_CI_1=none.ini\nIE_POC_1=1",
       "Neexistuje súbor {install}none.ini. Editovanie sa nevykoná. Mám pokračovať?", true},
      {"no server folder", "IE_SUB_CS_1=app.ini\nIE_POC_1=1", "Nastala chyba pri vytváraní zložky:  Mám pokračovať?",
       true},
      {"no file at all", "IE_POC_1=1", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    h.state.server_path = "";
    h.dir.write("install/app.ini", "[A]\r\nB=1\r\n");
    h.definition("[INSTAL_1]\nINIEDIT=1\n" + c.item + "\nIE_SEKC_1_1=A\nIE_PARAM_1_1=B\nIE_HODN_1_1=2\n");
    h.ui.answers = {false};
    auto r = h.make_run();
    EXPECT_EQ(make_iniedit_family()->exec(r->run), c.question.empty());
    std::string question = c.question;
    if (auto at = question.find("{install}"); at != std::string::npos)
      question.replace(at, 9, h.dir / "install/");
    EXPECT_EQ(h.ui.texts(), question.empty() ? std::vector<std::string>{} : std::vector<std::string>{question});
    EXPECT_EQ(r->run.failed(), c.failed);
    EXPECT_EQ(h.dir.read("install/app.ini"), "[A]\r\nB=1\r\n");
    EXPECT_FALSE(std::filesystem::exists("app.ini"));  // never below the current folder
  }
}

TEST(IniEditFamily, CreatesTheInstallationFolderButNeverTheFile) {
  EngineHarness h;
  h.state.install_path = h.dir / "new/install";
  h.definition("[INSTAL_1]\nINIEDIT=1\nIE_SUB_CI_1=app.ini\nIE_POC_1=1\nIE_SEKC_1_1=A\nIE_PARAM_1_1=B\nIE_HODN_1_1=2\n");
  h.ui.answers = {true};
  auto r = h.make_run();
  EXPECT_TRUE(make_iniedit_family()->exec(r->run));
  EXPECT_EQ(h.state.install_path, h.dir / "new/install/");
  EXPECT_TRUE(h.dir.exists("new/install"));
  EXPECT_FALSE(h.dir.exists("new/install/app.ini"));
  EXPECT_EQ(h.ui.texts().size(), 1u);  // the missing file
}

}  // namespace
}  // namespace parelia
