// DIR_MADE, SUBCOPY, ADRCOPY and SUBRENAM on real folders, one table of
// cases per family (support/family_cases.h).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/families.h"
#include "support/family_cases.h"

namespace parelia {
namespace {

using testing::EngineHarness;
using testing::expand;
using testing::mode_of;
using testing::names_in;
using testing::read_only;
using testing::run_cases;
using testing::run_family;
namespace fs = std::filesystem;

// Expected prompt when a folder cannot be made; {dir} is filled in for each harness. The path
// keeps the key's backslash with a slash appended. file\sub cannot be made because install/file is
// a plain file.
const char* const kNoFolder = "Nastala chyba pri vytváraní zložky: {dir}install/file\\sub/ Mám pokračovať?";

// Each case gives a name, a setup, the definition keys, scripted answers, the expected prompts,
// the expected result of exec and a final check. Without server_path, a CS key prompts with an
// empty folder name and makes nothing, not even the installation folder of the CI key on the same
// item. When a folder cannot be made, No stops before "later" and Yes goes on to make it.
TEST(DirMadeFamily, MakesFoldersBelowTheirBase) {
  run_cases(make_dir_made_family, {
      {"nested folder, the base made too", nullptr, "DIR_MADE=1\nDIRMD_CI_1= Bin\\Data \n", {}, {}, true,
       [](EngineHarness& h) {
         // The blanks around " Bin\Data " are trimmed, the backslash separates folders, and the
         // missing installation base is made along the way.
         EXPECT_TRUE(fs::is_directory(h.dir / "install/Bin/Data"));
         // install_path ends with a separator afterwards.
         EXPECT_EQ(h.state.install_path, h.dir / "install/");
       }},
      {"the server key before the installation key",
       [](EngineHarness& h) { h.state.server_path = h.dir / "server"; },
       "DIR_MADE=1\nDIRMD_CI_1=I\nDIRMD_CS_1=S\n", {}, {}, true,
       [](EngineHarness& h) {
         // With both keys on one item, the server folder is used and the installation key is
         // ignored.
         EXPECT_TRUE(fs::is_directory(h.dir / "server/S"));
         EXPECT_FALSE(fs::exists(h.dir / "install"));
         // server_path also gains a trailing slash.
         EXPECT_EQ(h.state.server_path, h.dir / "server/");
       }},
      {"no server folder: the folder prompt, nothing made", nullptr, "DIR_MADE=1\nDIRMD_CS_1=Temp\nDIRMD_CI_1=I\n",
       {true}, {"Nastala chyba pri vytváraní zložky:  Mám pokračovať?"}, true,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install")); }},
      {"a folder that cannot be made, No stops",
       [](EngineHarness& h) { h.dir.write("install/file", ""); },
       "DIR_MADE=2\nDIRMD_CI_1=file\\sub\nDIRMD_CI_2=later\n", {false}, {kNoFolder}, false,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install/later")); }},
      {"a folder that cannot be made, Yes goes on",
       [](EngineHarness& h) { h.dir.write("install/file", ""); },
       "DIR_MADE=2\nDIRMD_CI_1=file\\sub\nDIRMD_CI_2=later\n", {true}, {kNoFolder}, true,
       [](EngineHarness& h) { EXPECT_TRUE(fs::is_directory(h.dir / "install/later")); }},
      {"a drive letter and backslashes",
       [](EngineHarness& h) {
         ::setenv("PARELIA_DRIVE_X", h.dir.path().c_str(), 1);
         // The drive letter is resolved through PARELIA_DRIVE_X, set to the temporary folder just
         // above, so X:\install maps to <dir>/install, as the check confirms.
         h.state.install_path = "X:\\install";
       },
       "DIR_MADE=1\nDIRMD_CI_1=Bin\\Data\n", {}, {}, true,
       [](EngineHarness& h) {
         // The variable is removed in the check so that it does not leak into later tests.
         EXPECT_TRUE(fs::is_directory(h.dir / "install/Bin/Data"));
         ::unsetenv("PARELIA_DRIVE_X");
       }},
  });
}

// Report line for one copy: the source keeps the backslash of SC_ZDROJ_1 below the source folder
// prog/, and the destination sits below the installation folder.
const char* const kCopyLine = "Kopírujem súbor: {dir}prog/Data\\a.txt do {dir}install/a.txt";

// The source lambda puts prog/Data/a.txt in place, with prog/ as the source folder. The cases
// cover replacing, read-only ends, missing folders and sources, a planted link, the system folder,
// and a '..' that leaves the installation folder.
TEST(SubcopyFamily, CopiesOneFileOverItsDestination) {
  auto source = [](EngineHarness& h) { h.dir.write("prog/Data/a.txt", "A"); };
  run_cases(make_subcopy_family, {
      {"copy below a base that is made", source, "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=a.txt\n", {}, {},
       true, [](EngineHarness& h) { EXPECT_EQ(h.dir.read("install/a.txt"), "A"); }},
      {"an existing destination is replaced",
       [&](EngineHarness& h) {
         source(h);
         // An older file at the destination is overwritten with the source's content and no
         // question is asked.
         h.dir.write("install/a.txt", "old");
       },
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=a.txt\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_EQ(h.dir.read("install/a.txt"), "A"); }},
      {"a read-only destination stays, prompt",
       [&](EngineHarness& h) {
         source(h);
         // A read-only destination is not overwritten: the copy prompt appears, Yes continues, and
         // the old content stays.
         read_only(h.dir.write("install/a.txt", "old"));
       },
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=a.txt\n", {true},
       {"Nastala chyba pri kopírovaní: {dir}prog/Data\\a.txt do {dir}install/a.txt Mám pokračovať?"}, true,
       [](EngineHarness& h) { EXPECT_EQ(h.dir.read("install/a.txt"), "old"); }},
      {"a read-only source gives a writable copy",
       [&](EngineHarness& h) { read_only(h.dir.write("prog/Data/a.txt", "A")); },
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=a.txt\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_EQ(mode_of(h.dir / "install/a.txt"), 0644u); }},
      {"a missing Bin below the installation folder is not made", source,
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=Bin\\Prog.exe\n", {false},
       {"Nastala chyba pri kopírovaní: {dir}prog/Data\\a.txt do {dir}install/Bin\\Prog.exe Mám pokračovať?"}, false,
       [](EngineHarness& h) {
         // The installation folder is made but a missing Bin below it is not, so the copy fails
         // and No stops the family. A missing source, with no answer scripted, is expected to end
         // with false.
         EXPECT_TRUE(fs::is_directory(h.dir / "install"));
         EXPECT_FALSE(fs::exists(h.dir / "install/Bin"));
       }},
      {"a missing source", nullptr, "SUBCOPY=1\nSC_ZDROJ_1=none.txt\nSC_CIEL_CI_1=a.txt\n", {},
       {"Neexistuje zdrojovy súbor {dir}prog/none.txt. Kopírovanie sa nevykoná. Mám pokračovať?"}, false,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install/a.txt")); }},
      {"a link planted at the destination is replaced, its target kept",
       [&](EngineHarness& h) {
         source(h);
         h.dir.write("victim", "V");
         fs::create_directories(h.dir / "install");
         // A symlink at the destination points to a file outside. The copy replaces the link
         // itself and leaves victim unchanged.
         fs::create_symlink(h.dir / "victim", h.dir / "install/a.txt");
       },
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=a.txt\n", {}, {}, true,
       [](EngineHarness& h) {
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/a.txt"));
         EXPECT_EQ(h.dir.read("install/a.txt"), "A");
         EXPECT_EQ(h.dir.read("victim"), "V");
       }},
      {"the system folder, which is not made",
       [&](EngineHarness& h) {
         source(h);
         // The CW key targets tmp/system, which the family does not make, so the setup creates it
         // first.
         fs::create_directories(h.dir / "tmp/system");
       },
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CW_1=a.dll\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_EQ(h.dir.read("tmp/system/a.dll"), "A"); }},
      {"no destination key", source, "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install")); }},
      {"no server folder: the folder prompt, No stops, nothing made", source,
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CS_1=a.txt\n", {false},
       {"Nastala chyba pri vytváraní zložky:  Mám pokračovať?"}, false,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install")); }},
      {"'..' goes up, as written",
       [&](EngineHarness& h) {
         source(h);
         // '..' in the destination is not confined: outside.txt lands directly in <dir>.
         fs::create_directories(h.dir / "install");
       },
       "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=..\\outside.txt\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_EQ(h.dir.read("outside.txt"), "A"); }},
  });
}

TEST(SubcopyFamily, ReportsTheCopyAndTheAttributes) {
  // This test runs outside run_cases so it can read the progress lines: the copy line comes first,
  // then the line about setting attributes.
  EngineHarness h;
  h.dir.write("prog/Data/a.txt", "A");
  auto family = make_subcopy_family();
  auto outcome = run_family(h, *family, "SUBCOPY=1\nSC_ZDROJ_1=Data\\a.txt\nSC_CIEL_CI_1=a.txt\n");
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{expand(h, kCopyLine),
                                                     expand(h, "Nastavujem atribúty súboru: {dir}install/a.txt")}));
}

// The package folder <dir>/prog/pkg/: two plain files, a hidden one, a
// subfolder, a link to a file, a link to a folder and a dangling link.
void package(EngineHarness& h) {
  h.dir.write("prog/pkg/a.txt", "a");
  h.dir.write("prog/pkg/b.txt", "b");
  h.dir.write("prog/pkg/.hidden", "h");
  h.dir.write("prog/pkg/sub/c.txt", "c");
  // The link targets are relative, so they resolve inside prog/pkg/.
  fs::create_symlink("a.txt", h.dir / "prog/pkg/file-link");
  fs::create_directory_symlink("sub", h.dir / "prog/pkg/folder-link");
  // "gone" never exists, which leaves a dangling link.
  fs::create_symlink("gone", h.dir / "prog/pkg/dangling");
}

TEST(AdrcopyFamily, CopiesThePlainFilesOfAFolder) {
  // Only a.txt, b.txt and file-link are expected. file-link arrives as a regular file, while sub,
  // folder-link, the dangling link and .hidden are skipped. A source key without its trailing
  // separator gives the same result.
  const std::vector<std::string> plain{"a.txt", "b.txt", "file-link"};
  run_cases(make_adrcopy_family, {
      {"subfolders and names beginning with '.' are left out", package,
       "ADRCOPY=1\nAC_ZDROJ_1=pkg\\\nAC_CIEL_CI_1=Out\n", {}, {}, true,
       [&](EngineHarness& h) {
         EXPECT_EQ(names_in(h.dir / "install/Out"), plain);
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/Out/file-link"));
       }},
      {"a source folder without its separator", package, "ADRCOPY=1\nAC_ZDROJ_1=pkg\nAC_CIEL_CI_1=Out\n", {}, {},
       true, [&](EngineHarness& h) { EXPECT_EQ(names_in(h.dir / "install/Out"), plain); }},
      {"a missing source folder", nullptr, "ADRCOPY=1\nAC_ZDROJ_1=none\\\nAC_CIEL_CI_1=Out\n", {true},
       {"Nastala chyba pri kopírovaní: {dir}prog/none\\ do {dir}install/Out/ Mám pokračovať?"}, true, nullptr},
      {"an installation folder of blanks only: the folder prompt, nothing made",
       [](EngineHarness& h) {
         package(h);
         // An installation folder of three blanks: the folder prompt shows them as they are, and
         // No stops before any copy.
         h.state.install_path = "   ";
       },
       "ADRCOPY=1\nAC_ZDROJ_1=pkg\\\nAC_CIEL_CI_1=Out\n", {false},
       {"Nastala chyba pri vytváraní zložky:     Mám pokračovať?"}, false, nullptr},
      {"no destination key", package, "ADRCOPY=1\nAC_ZDROJ_1=pkg\\\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install")); }},
      {"a read-only file at the destination, Yes goes on with the next",
       [](EngineHarness& h) {
         package(h);
         // A read-only a.txt already in Out blocks that one copy. Yes continues, so b.txt still
         // arrives.
         read_only(h.dir.write("install/Out/a.txt", "old"));
       },
       "ADRCOPY=1\nAC_ZDROJ_1=pkg\\\nAC_CIEL_CI_1=Out\n", {true},
       {"Nastala chyba pri kopírovaní: {dir}prog/pkg\\a.txt do {dir}install/Out/a.txt Mám pokračovať?"}, true,
       [](EngineHarness& h) {
         EXPECT_EQ(h.dir.read("install/Out/a.txt"), "old");
         EXPECT_EQ(h.dir.read("install/Out/b.txt"), "b");
       }},
      {"a destination that cannot be made, then No at the first copy",
       [](EngineHarness& h) {
         package(h);
         // A plain file named Out blocks the folder. Yes to that prompt still lets the copies be
         // tried, and No at the first copy stops the family.
         h.dir.write("install/Out", "a file");
       },
       "ADRCOPY=1\nAC_ZDROJ_1=pkg\\\nAC_CIEL_CI_1=Out\n", {true, false},
       {"Nastala chyba pri vytváraní zložky: {dir}install/Out/ Mám pokračovať?",
        "Nastala chyba pri kopírovaní: {dir}prog/pkg\\a.txt do {dir}install/Out/a.txt Mám pokračovať?"},
       false, nullptr},
  });
}

TEST(SubrenamFamily, RenamesOneFile) {
  // Each case starts from install/old.txt unless it says otherwise.
  auto old_file = [](EngineHarness& h) { h.dir.write("install/old.txt", "O"); };
  // Both names lie below the installation folder.
  const char* const keys = "SUBRENAM=1\nSR_ZDROJ_CI_1=old.txt\nSR_CIEL_CI_1=new.txt\n";
  // A rename counts only when the old name is gone and its content sits under new.txt.
  auto renamed = [](EngineHarness& h) {
    EXPECT_FALSE(fs::exists(h.dir / "install/old.txt"));
    EXPECT_EQ(h.dir.read("install/new.txt"), "O");
  };
  // A missing old file, or a new name that differs only in case, changes nothing and asks nothing.
  // Under an unknown server folder, the empty folder prompt appears and old.txt stays.
  run_cases(make_subrenam_family, {
      {"below an unknown server folder: the folder prompt, nothing renamed", old_file,
       "SUBRENAM=1\nSR_ZDROJ_CI_1=old.txt\nSR_CIEL_CS_1=new.txt\n", {false},
       {"Nastala chyba pri vytváraní zložky:  Mám pokračovať?"}, false,
       [](EngineHarness& h) { EXPECT_EQ(h.dir.read("install/old.txt"), "O"); }},
      {"a new name", old_file, keys, {}, {}, true, renamed},
      {"over an existing file, which is deleted first",
       [&](EngineHarness& h) {
         old_file(h);
         // A read-only file already at the new name is deleted first, then the rename goes
         // through.
         read_only(h.dir.write("install/new.txt", "N"));
       },
       keys, {}, {}, true, renamed},
      {"a read-only file is renamed and made writable",
       [](EngineHarness& h) { read_only(h.dir.write("install/old.txt", "O")); }, keys, {}, {}, true,
       [&](EngineHarness& h) {
         renamed(h);
         // A read-only source is renamed and left with mode 0644.
         EXPECT_EQ(mode_of(h.dir / "install/new.txt"), 0644u);
       }},
      {"a link planted at the new name goes, its target stays",
       [&](EngineHarness& h) {
         old_file(h);
         h.dir.write("victim", "V");
         // A symlink at the new name is removed, not followed, so victim keeps "V".
         fs::create_symlink(h.dir / "victim", h.dir / "install/new.txt");
       },
       keys, {}, {}, true,
       [&](EngineHarness& h) {
         renamed(h);
         EXPECT_EQ(h.dir.read("victim"), "V");
       }},
      {"no old file: nothing", nullptr, keys, {}, {}, true,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install")); }},
      {"the same file spelled in another case stays", old_file,
       "SUBRENAM=1\nSR_ZDROJ_CI_1=old.txt\nSR_CIEL_CI_1=OLD.TXT\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_EQ(h.dir.read("install/old.txt"), "O"); }},
      {"a folder under the new name",
       [&](EngineHarness& h) {
         old_file(h);
         // A folder at the new name cannot be replaced: the rename prompt appears, No stops, and
         // old.txt remains.
         fs::create_directories(h.dir / "install/new.txt");
       },
       keys, {false}, {"Nastala chyba pri premenovávaní: {dir}install/old.txt na {dir}install/new.txt Mám pokračovať?"},
       false, [](EngineHarness& h) { EXPECT_EQ(h.dir.read("install/old.txt"), "O"); }},
      {"in the system folder, by the keys of SUBCOPY",
       [](EngineHarness& h) { h.dir.write("tmp/system/a.dll", "D"); },
       "SUBRENAM=1\nSC_ZDROJ_CW_1=a.dll\nSC_CIEL_CW_1=b.dll\n", {}, {}, true,
       [](EngineHarness& h) {
         // SUBRENAM also reads SC_ZDROJ_CW and SC_CIEL_CW and renames in tmp/system, leaving only
         // b.dll there.
         EXPECT_EQ(names_in(h.dir / "tmp/system"), std::vector<std::string>{"b.dll"});
       }},
  });
}

}  // namespace
}  // namespace parelia
