// Module version records on real INI files: the module file copied where the
// module's INI file says, the settings left there, the version recorded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "engine/families.h"
#include "lib/ini_file.h"
#include "support/engine_harness.h"

namespace parelia::testing {
namespace {

// One row of the table below: what the system INI file and the definition hold for the OBCHOD
// module, the prompt answers, and what the step must leave behind. The fields after settings have
// defaults, so a short row expects the module file, the version and the settings all unchanged,
// with no prompt.
struct Case {
  const char* name;
  std::optional<std::string> installed;  // UPDATE/OBCHOD_VERZIA; nullopt: missing
  std::string source;                    // "new", "missing" or "" for OBCHOD_SUB
  int settings;                          // OBCHOD_POCET
  bool target_named = true;              // SUBOR in the module INI file
  // Answers handed one by one to the Yes/No prompts; empty when no prompt is expected.
  std::deque<bool> answers = {};
  // Expected:
  bool copied = false;
  bool recorded = false;  // UPDATE/OBCHOD_VERZIA becomes 12
  bool settings_written = false;
  // How many prompts the run shows; at most one here, and its text must be the copy error.
  std::size_t questions = 0;
  // The value exec returns: false when the run is to stop.
  bool go_on = true;
  // What run.failed() must report afterwards.
  bool failed = false;
};

// The rows set the installed version to 11, 12, 13 or none against the definition's 12. Only 11
// leads to anything being written, so a missing, equal or newer version leaves every file as it
// was. With 11, an empty SUBOR or an empty OBCHOD_SUB skips only the copy. A failed copy answered
// Yes still writes the settings but not the version, and No stops before the settings.
TEST(ModuleVersions, RecordsOnlyOverAnOlderInstalledVersion) {
  const Case cases[] = {
      {"older version: copy, settings, version", "11", "new", 2, true, {}, true, true, true},
      {"no recorded version", std::nullopt, "new", 2},
      {"same version", "12", "new", 2},
      {"newer version", "13", "new", 2},
      {"no settings and no file", "11", "missing", 0},
      {"SUBOR empty: no copy, the rest written", "11", "new", 2, false, {}, false, true, true},
      {"settings only: the module file is left alone", "11", "", 2, true, {}, false, true, true},
      {"a named file that is missing: prompt, the old version stays", "11", "missing", 2, true,
       {true}, false, false, true, 1, true, true},
      {"No at the copy prompt ends the run", "11", "missing", 2, true, {false}, false, false,
       false, 1, false, true},
      {"a recorded version that is no number ends the run", "x11", "new", 2, true, {}, false,
       false, false, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    const std::string module_ini = h.dir / "obchod/Obchod.ini";
    const std::string target = h.dir / "obchod/obchod.exe";
    // The installed file holds "stara" and the new one "nova", so reading the target shows whether
    // the copy happened.
    h.dir.write("obchod/obchod.exe", "stara");
    h.dir.write("obchod/Obchod.ini", std::string("[OBCHOD_UPD]\nSUBOR=") +
                                         (c.target_named ? target : "") + "\nPOCET=7\n");
    h.dir.write("prog/nove/obchod.exe", "nova");
    // The UPDATE section points to the module INI file; the installed version is written only when
    // the row gives one.
    std::string system = "[UPDATE]\nOBCHOD_INISUB=" + module_ini + "\n";
    if (c.installed) system += "OBCHOD_VERZIA=" + *c.installed + "\n";
    h.dir.write("system.ini", system);
    h.state.config_path = h.dir / "system.ini";
    // "new" names an existing file, "missing" a file that does not exist, and an empty source
    // names none.
    const std::string source = c.source == "new" ? h.dir / "prog/nove/obchod.exe"
                               : c.source == "missing" ? h.dir / "prog/nove/chyba.exe"
                                                       : "";
    // Two settings follow. Their section keys carry the OBCHOD_ prefix while their parameter and
    // value keys carry TLAC_, and the second has no value key. OBCHOD_POCET decides how many are
    // written.
    h.definition("[INSTAL_1]\nOBCHOD_VERZIA=12\nOBCHOD_SUB=" + source +
                 "\nOBCHOD_POCET=" + std::to_string(c.settings) +
                 "\nOBCHOD_SEKC_1=DATA\nTLAC_PARAM_1=CESTA\nTLAC_HODN_1=C:\\Data\n"
                 "OBCHOD_SEKC_2=TLAC\nTLAC_PARAM_2=PAPIER\n");
    h.ui.answers = c.answers;
    auto run = h.make_run();
    auto family = make_module_versions_family();

    // The step adds nothing to the progress bar total.
    EXPECT_EQ(family->count(run->run), 0);
    EXPECT_EQ(family->exec(run->run), c.go_on);
    EXPECT_EQ(run->run.failed(), c.failed);
    EXPECT_EQ(h.dir.read("obchod/obchod.exe"), c.copied ? "nova" : "stara");
    // No file with the .nov~ suffix may be left beside the target, whether or not the copy went
    // through.
    EXPECT_FALSE(h.dir.exists("obchod/obchod.exe.nov~"));
    IniFile system_ini(h.files, h.dir / "system.ini");
    // Without a recorded version the key reads as empty, which value_or("") matches for the
    // nullopt row.
    EXPECT_EQ(system_ini.read_string("UPDATE", "OBCHOD_VERZIA"),
              c.recorded ? "12" : c.installed.value_or(""));
    IniFile module(h.files, module_ini);
    // POCET becomes the definition's count of 2 only when the settings were written; otherwise the
    // 7 from the module INI file stays.
    EXPECT_EQ(module.read_string("OBCHOD_UPD", "POCET"), c.settings_written ? "2" : "7");
    if (c.settings_written) {
      EXPECT_EQ(module.read_string("OBCHOD_UPD", "SEKC_1"), "DATA");
      EXPECT_EQ(module.read_string("OBCHOD_UPD", "PARAM_1"), "CESTA");
      EXPECT_EQ(module.read_string("OBCHOD_UPD", "HODN_1"), "C:\\Data");
      EXPECT_EQ(module.read_string("OBCHOD_UPD", "SEKC_2"), "TLAC");
      // The second setting has no value key in the definition, yet HODN_2 must still be present in
      // the module INI file.
      EXPECT_TRUE(module.value_exists("OBCHOD_UPD", "HODN_2"));
    }
    // ASSERT here, so that texts()[0] below is read only when the count matches.
    ASSERT_EQ(h.ui.texts().size(), c.questions);
    if (c.questions > 0)
      EXPECT_EQ(h.ui.texts()[0], "Nastala chyba pri kopírovaní: " + source + " do " + target +
                                     " Mám pokračovať?");
  }
}

// A read-only new file arrives writable; a read-only old file is not
// replaced, and the old version stays so that the next update tries again.
TEST(ModuleVersions, ReadOnlyFiles) {
  // Runs once with the new file read-only and once with the installed module file read-only, each
  // set to mode 0444.
  for (const bool read_only_target : {false, true}) {
    SCOPED_TRACE(read_only_target ? "read-only module file" : "read-only new file");
    EngineHarness h;
    const std::string target = h.dir / "obchod/obchod.exe";
    const std::string source = h.dir / "prog/nove/obchod.exe";
    h.dir.write("obchod/obchod.exe", "stara");
    h.dir.write("obchod/Obchod.ini", "[OBCHOD_UPD]\nSUBOR=" + target + "\n");
    h.dir.write("prog/nove/obchod.exe", "nova");
    ::chmod((read_only_target ? target : source).c_str(), 0444);
    h.dir.write("system.ini",
                "[UPDATE]\nOBCHOD_VERZIA=11\nOBCHOD_INISUB=" + h.dir / "obchod/Obchod.ini" + "\n");
    h.state.config_path = h.dir / "system.ini";
    h.definition("[INSTAL_1]\nOBCHOD_VERZIA=12\nOBCHOD_SUB=" + source + "\n");
    // Yes answers the copy prompt that a read-only target raises, so exec still returns true.
    h.ui.answers = {true};
    auto run = h.make_run();

    EXPECT_TRUE(make_module_versions_family()->exec(run->run));
    EXPECT_EQ(h.dir.read("obchod/obchod.exe"), read_only_target ? "stara" : "nova");
    // The version moves to 12 only when the copy succeeded; with the target read-only, 11 stays.
    EXPECT_EQ(IniFile(h.files, h.dir / "system.ini").read_string("UPDATE", "OBCHOD_VERZIA"),
              read_only_target ? "11" : "12");
    if (read_only_target) {
      EXPECT_EQ(h.ui.texts(), std::vector<std::string>{"Nastala chyba pri kopírovaní: " + source +
                                                       " do " + target + " Mám pokračovať?"});
    } else {
      EXPECT_TRUE(h.ui.texts().empty());
      // A copy from a 0444 source still leaves the target writable.
      EXPECT_FALSE(h.files.is_read_only(target));
    }
  }
}

// A module INI file that cannot be written loses the settings: the module
// keeps its old version, so the next update brings them again.
TEST(ModuleVersions, ASettingsFileThatCannotBeWrittenRecordsNoVersion) {
  // The one prompt is answered Yes, then No; the run is marked failed either way.
  for (const bool go_on : {true, false}) {
    SCOPED_TRACE(go_on ? "Yes" : "No");
    EngineHarness h;
    // write returns the full path, and the file is then made read-only so that writing the OBCHOD
    // settings fails.
    const std::string module_ini = h.dir.write("obchod/Obchod.ini", "[OBCHOD_UPD]\nPOCET=7\n");
    ::chmod(module_ini.c_str(), 0444);
    // A second module, KONSTR at version 1 with its own INI file, follows OBCHOD and shows whether
    // the step went on.
    h.dir.write("system.ini", "[UPDATE]\nOBCHOD_VERZIA=11\nOBCHOD_INISUB=" + module_ini +
                                  "\nKONSTR_VERZIA=1\nKONSTR_INISUB=" + h.dir / "k.ini" + "\n");
    h.dir.write("k.ini", "");
    h.state.config_path = h.dir / "system.ini";
    h.definition("[INSTAL_1]\nOBCHOD_VERZIA=12\nOBCHOD_POCET=1\nOBCHOD_SEKC_1=DATA\n"
                 "TLAC_PARAM_1=CESTA\nKONSTR_VERZIA=2\nKONSTR_POCET=1\nKONSTR_SEKC_1=X\n");
    h.ui.answers = {go_on};
    auto run = h.make_run();

    EXPECT_EQ(make_module_versions_family()->exec(run->run), go_on);
    EXPECT_TRUE(run->run.failed());
    EXPECT_EQ(h.ui.texts(), std::vector<std::string>{"Nastala chyba pri zápise do súboru: " + module_ini +
                                                     " Mám pokračovať?"});
    IniFile system(h.files, h.dir / "system.ini");
    EXPECT_EQ(system.read_string("UPDATE", "OBCHOD_VERZIA"), "11");
    // The read-only file keeps its content byte for byte.
    EXPECT_EQ(h.dir.read("obchod/Obchod.ini"), "[OBCHOD_UPD]\nPOCET=7\n");
    // Yes goes on with the next module.
    EXPECT_EQ(system.read_string("UPDATE", "KONSTR_VERZIA"), go_on ? "2" : "1");
  }
}

// Three modules start at version 1. The definition names only KONSTR at 3 and TLAC at 4, each with
// its own source, while OBCHOD has nothing and must be left alone.
TEST(ModuleVersions, EachModuleWithItsOwnFiles) {
  EngineHarness h;
  std::string system = "[UPDATE]\n";
  for (const char* module : {"OBCHOD", "KONSTR", "TLAC"}) {
    const std::string m = module;
    // Each module INI file's SUBOR names its own target, m/<module>.exe, which does not exist yet.
    h.dir.write("m/" + m + ".ini", "[" + m + "_UPD]\nSUBOR=" + h.dir / ("m/" + m + ".exe") + "\n");
    system += m + "_VERZIA=1\n" + m + "_INISUB=" + h.dir / ("m/" + m + ".ini") + "\n";
  }
  h.dir.write("system.ini", system);
  h.state.config_path = h.dir / "system.ini";
  h.dir.write("prog/k.exe", "konstrukcia");
  h.dir.write("prog/t.exe", "tlac");
  h.definition("[INSTAL_1]\nKONSTR_VERZIA=3\nKONSTR_SUB=" + h.dir / "prog/k.exe" +
               "\nTLAC_VERZIA=4\nTLAC_SUB=" + h.dir / "prog/t.exe" + "\n");
  auto run = h.make_run();
  EXPECT_TRUE(make_module_versions_family()->exec(run->run));

  EXPECT_FALSE(h.dir.exists("m/OBCHOD.exe"));
  EXPECT_EQ(h.dir.read("m/KONSTR.exe"), "konstrukcia");
  EXPECT_EQ(h.dir.read("m/TLAC.exe"), "tlac");
  IniFile system_ini(h.files, h.dir / "system.ini");
  EXPECT_EQ(system_ini.read_string("UPDATE", "OBCHOD_VERZIA"), "1");
  EXPECT_EQ(system_ini.read_string("UPDATE", "KONSTR_VERZIA"), "3");
  EXPECT_EQ(system_ini.read_string("UPDATE", "TLAC_VERZIA"), "4");
  // There is no TLAC_POCET in the definition, yet POCET is still written, as 0.
  EXPECT_EQ(IniFile(h.files, h.dir / "m/TLAC.ini").read_string("TLAC_UPD", "POCET"), "0");
  // The last progress line is the TLAC copy, so TLAC is handled after KONSTR.
  EXPECT_EQ(h.host.progress_lines.back(),
            "Kopírujem súbor: " + h.dir / "prog/t.exe" + " do " + h.dir / "m/TLAC.exe");
}

}  // namespace
}  // namespace parelia::testing
