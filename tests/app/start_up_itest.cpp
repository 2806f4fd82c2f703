// Start-up: command line, application modes, the definition file and the
// installations list.
#include <gtest/gtest.h>

#include "support/app_harness.h"

namespace parelia {
namespace {

using namespace parelia::testing;

// Compared verbatim with app.ui.texts(), so each must match the program's text byte for byte,
// spelling included.
constexpr const char* kWrongMode = "Nesprávny aplikačný mód. Program sa nespustí.";
constexpr const char* kNoParameters = "Nebolo možné načítať inicializčné parametre. Program sa nespustí.";
constexpr const char* kNoInstallations = "Počet možných inštalácíí je nulový. Program sa nespustí.";

// Three installations, the second one pre-selected.
const char* const kThreeInstallations =
    "[SETUP]\r\nINST_MOD=10\r\nINSTALACIA=2\r\nINSTALACIE=3\r\n"
    "[INSTAL_1]\r\nNAZOV=Prvá\r\n[INSTAL_2]\r\nNAZOV=Druhá\r\nOBRAZOK=druha.gif\r\n[INSTAL_3]\r\nNAZOV=Tretia\r\n";

// On every failing case the mode reads 255; installation, update_id and manifest_path are checked
// only when ok, with update_id 0 and an empty manifest unless a case sets them.
struct ModeCase {
  const char* name;
  std::vector<std::string> args;
  const char* definition;  // nullptr: no definition file
  bool ok;
  int mode;
  int installation;
  const char* message;  // the one message shown, or nullptr
  int update_id = 0;
  const char* manifest = "";
};

TEST(Inicializacia, ModesAndArguments) {
  // Installations 1 and 3 are hidden, the hexadecimal 0x0 as much as 0, so only 2 is left; the
  // cases below show mode 10 turning into 11 and 30 into 31 with it, while 40 stays 40.
  const char* one_visible =
      "[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=3\r\n[INSTAL_1]\r\nVISIBLE=0\r\n[INSTAL_2]\r\nNAZOV=Jediná\r\n"
      "[INSTAL_3]\r\nVISIBLE=0x0\r\n";
  const char* one_of_mode_40 = "[SETUP]\r\nINST_MOD=40\r\nINSTALACIE=2\r\n[INSTAL_1]\r\nVISIBLE=0\r\n";
  // Traced examples: 11 5 keeps 5 though only three exist, while a third argument drops back to
  // INSTALACIA=2; 22 17 sets update_id 17 only when a manifest path follows; 12 without a
  // definition file is refused as a wrong mode, so the mode is checked before the file is read.
  const ModeCase cases[] = {
      {"11 5", {"11", "5"}, kThreeInstallations, true, 11, 5, nullptr},
      {"11 5 x", {"11", "5", "x"}, kThreeInstallations, true, 11, 2, nullptr},
      {"22 17", {"22", "17"}, kThreeInstallations, true, 22, 1, nullptr, 0, ""},
      {"22 17 manifest", {"22", "17", "/tmp/installs.ini"}, kThreeInstallations, true, 22, 1, nullptr, 17,
       "/tmp/installs.ini"},
      {"0", {"0"}, kThreeInstallations, false, 255, 0, kWrongMode},
      {"12", {"12"}, kThreeInstallations, false, 255, 0, kWrongMode},
      {"255", {"255"}, kThreeInstallations, false, 255, 0, kWrongMode},
      // A number is never cut to eight bits: 367 would be the silent mode 111.
      {"367", {"367"}, kThreeInstallations, false, 255, 0, kWrongMode},
      {"-145", {"-145"}, kThreeInstallations, false, 255, 0, kWrongMode},
      {"INST_MOD=367", {}, "[SETUP]\r\nINST_MOD=367\r\n", false, 255, 0, kWrongMode},
      {"a word", {"desat"}, kThreeInstallations, false, 255, 0, kNoParameters},
      {"11 and a word", {"11", "pät"}, kThreeInstallations, false, 255, 0, kNoParameters},
      {"no definition file", {"10"}, nullptr, false, 255, 0, kNoParameters},
      {"bad mode and no definition file", {"12"}, nullptr, false, 255, 0, kWrongMode},
      {"INST_MOD=22", {}, "[SETUP]\r\nINST_MOD=22\r\n", false, 255, 0, kWrongMode},
      {"no INST_MOD", {}, "[SETUP]\r\n", false, 255, 0, kWrongMode},
      {"INST_MOD=0x6F", {}, "[SETUP]\r\nINST_MOD=0x6F\r\nINSTALACIA=4\r\n[INSTAL_4]\r\n", true, 111, 4, nullptr},
      // A silent run has nobody to choose another installation.
      {"mode 111, no such installation", {"111", "4"}, kThreeInstallations, false, 255, 0,
       "Inštalácia číslo 4 neexistuje. Program sa nespustí."},
      {"INSTALACIE=256", {}, "[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=256\r\n", false, 255, 0, kNoInstallations},
      {"none visible", {"30"}, "[SETUP]\r\nINSTALACIE=1\r\n[INSTAL_1]\r\nVISIBLE=0\r\n", false, 255, 0,
       kNoInstallations},
      {"mode 10, one visible", {}, one_visible, true, 11, 2, nullptr},
      {"mode 30, one visible", {"30"}, one_visible, true, 31, 2, nullptr},
      {"mode 40, one visible", {}, one_of_mode_40, true, 40, 2, nullptr},
      {"mode 10, three visible", {}, kThreeInstallations, true, 10, 2, nullptr},
      {"mode 20", {"20"}, kThreeInstallations, true, 20, 1, nullptr},
      {"mode 111 with number", {"111", "3"}, kThreeInstallations, true, 111, 3, nullptr},
      {"mode 31 without number", {"31"}, "[SETUP]\r\n", true, 31, 1, nullptr},
  };
  // A fresh harness per case keeps state, shown texts and the definition file from leaking into
  // the next case.
  for (const auto& c : cases) {
    AppHarness app;
    app.process.args = c.args;
    if (c.definition) app.definition(c.definition);
    auto window = app.main_window();
    EXPECT_EQ(window->Inicializacia(), c.ok) << c.name;
    EXPECT_EQ(app.state.application_mode, c.mode) << c.name;
    if (c.ok) {
      EXPECT_EQ(app.state.installation_number, c.installation) << c.name;
      EXPECT_EQ(app.state.update_id, c.update_id) << c.name;
      EXPECT_EQ(app.state.manifest_path, c.manifest) << c.name;
    }
    std::vector<std::string> expected;
    if (c.message) expected.push_back(c.message);
    EXPECT_EQ(app.ui.texts(), expected) << c.name;
    // The status window showed the start-up line and is hidden again.
    ASSERT_FALSE(app.ui.shown.empty()) << c.name;
    EXPECT_EQ(app.ui.shown.front().caption, "Inštalačný modul") << c.name;
    EXPECT_EQ(app.ui.shown.front().text, "Inicializuje sa modul") << c.name;
    EXPECT_FALSE(app.ui.status_visible) << c.name;
  }
}

// A second [SETUP] after the installations is ignored, so the first NAZOV_OKNA stays; pictures are
// resolved against the program's folder, and installation 1, with no OBRAZOK, gets an empty
// picture instead of the setup's.
TEST(Inicializacia, InstallationsListAndPresentationKeys) {
  AppHarness app;
  app.dir.write("prog/navod.html", "<p>Návod</p>");
  const std::string setup = "[SETUP]\r\nINST_MOD=40\r\nINSTALACIE=3\r\nNAZOV_OKNA=Parelia\r\nNAZOV_SW=<b>Parelia</b>\r\n"
                            "POPIS_SW=Popis\r\nNAVOD=" + (app.dir / "prog/navod.html") +
                            "\r\nOBRAZOK=logo.gif\r\nMET_HTML=GET\r\nDOWN_HTTP=1\r\n"
                            "[INSTAL_1]\r\nNAZOV=Prvá\r\nPOZNAMKA=p\r\nNADPIS=n\r\n"
                            "[INSTAL_2]\r\nVISIBLE=0\r\nNAZOV=Skrytá\r\n[INSTAL_3]\r\nNAZOV=Tretia\r\nOBRAZOK=t.gif\r\n"
                            "[SETUP]\r\nNAZOV_OKNA=ignored\r\n";  // a repeated section changes nothing
  app.definition(setup);
  auto window = app.main_window();
  ASSERT_TRUE(window->Inicializacia());
  const std::string prog = app.dir / "prog/";
  // The list keeps a slot for the hidden installation 2, whose fields are left empty.
  ASSERT_EQ(app.state.installations.size(), 3u);
  EXPECT_EQ(app.state.installations[0].title, "Prvá");
  EXPECT_EQ(app.state.installations[0].note, "p");
  EXPECT_EQ(app.state.installations[0].heading, "n");
  EXPECT_EQ(app.state.installations[0].picture, "");
  EXPECT_EQ(app.state.installations[1].title, "");  // hidden entries stay empty
  EXPECT_EQ(app.state.installations[2].picture, prog + "t.gif");
  EXPECT_EQ(app.state.installer_dir, prog);
  EXPECT_EQ(app.state.definition_file_path, prog + "instalator.INI");
  EXPECT_EQ(app.state.window_title, "Parelia");
  EXPECT_EQ(app.state.software_name, "<b>Parelia</b>");
  EXPECT_EQ(app.state.software_description, "Popis");
  EXPECT_EQ(app.state.setup_picture, prog + "logo.gif");
  // MET_HTML is stored in lower case.
  EXPECT_EQ(app.state.form_method, "get");
  EXPECT_TRUE(app.state.download_via_http);
  // NAVOD names an existing file here and the help button is on; the definition without NAVOD
  // further down leaves it off.
  EXPECT_TRUE(app.window.help_button);
}

// Whether or not the variable is set, it ends up removed from the process environment, so the
// setting survives only in started_by_replacement.
TEST(Inicializacia, TheReplacementVariableIsReadAndNotPassedOn) {
  for (const bool set : {false, true}) {
    AppHarness app;
    app.dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=21\r\n");
    if (set) app.process.env[kReplacementVariable] = "1";
    auto window = app.main_window();
    EXPECT_TRUE(window->Inicializacia());
    EXPECT_EQ(app.state.started_by_replacement, set);
    EXPECT_FALSE(app.process.env.contains(kReplacementVariable));
  }
}

TEST(Inicializacia, DefinitionFileFoundWithoutRegardToCase) {
  AppHarness app;
  // The definition file name is the program name with its extension replaced by .INI; the disk
  // holds SETUP.ini, yet the stored path keeps the spelling built from the program name.
  app.process.program = app.dir / "prog/Setup.bin";
  app.dir.write("prog/SETUP.ini", "[SETUP]\r\nINST_MOD=11\r\n");
  auto window = app.main_window();
  EXPECT_TRUE(window->Inicializacia());
  EXPECT_EQ(app.state.definition_file_path, app.dir / "prog/Setup.INI");

  AppHarness no_extension;  // a program without extension gets ".INI" appended
  no_extension.dir.write("prog/instalator.ini", "[SETUP]\r\nINST_MOD=11\r\n");
  auto other = no_extension.main_window();
  EXPECT_TRUE(other->Inicializacia());
  EXPECT_FALSE(no_extension.window.help_button);
}

}  // namespace
}  // namespace parelia

namespace parelia {
namespace {

using namespace parelia::testing;

// Each definition must either load or be refused without crashing, and FormDestroy runs after each
// so teardown also runs on a half-read state.
TEST(Inicializacia, BadDefinitionFilesEndCleanly) {
  std::string garbage;
  // 200000 bytes taken from the top eight bits of a wrapping 32-bit product of the index, so the
  // content is not INI text.
  for (int i = 0; i < 200000; ++i) garbage += static_cast<char>((i * 2654435761u) >> 24);
  // Newline-only line ends; 255 sections with 5000-character titles, the largest count accepted,
  // since INSTALACIE=256 is refused above.
  std::string many = "[SETUP]\nINST_MOD=10\nINSTALACIE=255\n";
  for (int n = 1; n <= 255; ++n)
    many += "[INSTAL_" + std::to_string(n) + "]\nNAZOV=" + std::string(5000, 'n') + "\n";
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"binary garbage", garbage, false},
      {"garbage around a good SETUP", garbage + "\n[SETUP]\nINST_MOD=11\n" + garbage, true},
      {"a very long line", "[SETUP]\nINST_MOD=11\nNAZOV_SW=" + std::string(3 << 20, 'x'), true},
      {"duplicate sections", "[SETUP]\nINST_MOD=11\n[SETUP]\nINST_MOD=12\n", true},
      {"no newline at the end", "[SETUP]\nINST_MOD=11", true},
      {"255 long installations", many, true},
      {"empty file", "", false},
  };
  for (const auto& c : cases) {
    AppHarness app;
    app.definition(c.bytes);
    auto window = app.main_window();
    // In the duplicate sections case the second INST_MOD=12 would be refused as a wrong mode, so
    // success shows the first section's value is the one used.
    EXPECT_EQ(window->Inicializacia(), c.ok) << c.name;
    // The 3 << 20 = 3145728-character NAZOV_SW must be cut to at most 2047 characters, as must
    // anything picked up from the garbage.
    EXPECT_LE(app.state.software_name.size(), 2047u) << c.name;
    window->FormDestroy();
  }
}

}  // namespace
}  // namespace parelia
