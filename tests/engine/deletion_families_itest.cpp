// ADRDEL and SUBDEL with `Zmaz_Priecinok` and `Zmaz_Subor` on real folders,
// one table of cases per family (support/family_cases.h).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/deletion.h"
#include "engine/families.h"
#include "platform/linux/linux_shell_folders.h"
#include "support/family_cases.h"
#include "support/folder_swapper.h"

namespace parelia {
namespace {

using testing::EngineHarness;
using testing::mode_of;
using testing::read_only;
using testing::run_cases;
namespace fs = std::filesystem;

// An installation folder with a read-only program, a link to a shared
// folder outside it and a dangling link.
void installation(EngineHarness& h) {
  // The program is read-only, Data is a link to a folder outside the installation, and Bin holds a
  // link whose target does not exist.
  h.dir.write("install/a.txt", "a");
  read_only(h.dir.write("install/Bin/prog.exe", "p"));
  h.dir.write("shared/keep.txt", "k");
  fs::create_directory_symlink(h.dir / "shared", h.dir / "install/Data");
  fs::create_symlink(h.dir / "gone", h.dir / "install/Bin/dangling");
}

// Moves the current folder to <dir>/work/ holding a folder and a file that
// a path relative to it would name.
void work_folder(EngineHarness& h) {
  // Temp and x.lnk exist so that a key wrongly resolved against the current folder would find
  // something to delete; work_folder_kept then shows it was left alone.
  h.dir.write("work/Temp/t.txt", "t");
  h.dir.write("work/x.lnk", "l");
  fs::current_path(h.dir / "work");
}

void work_folder_kept(EngineHarness& h) {
  EXPECT_TRUE(fs::exists(h.dir / "work/Temp/t.txt"));
  EXPECT_TRUE(fs::exists(h.dir / "work/x.lnk"));
}

// {dir} marks the test folder, as it does in the case scripts. The path is that of folder a, which
// the hidden .keep kept from being deleted.
const char* const kHiddenStays = "Nastala chyba pri mazaní: {dir}install/a/ Mám pokračovať?";

TEST(AdrdelFamily, DeletesFoldersWithoutEverFollowingALink) {
  // Each case gives a name, a setup, the script, the answers handed out, the questions expected,
  // the expected go_on and a final check.
  run_cases(make_adrdel_family, {
      {"'.' deletes the installation folder; links go, their targets stay", installation,
       "ADRDEL=1\nAD_CESTA_CI_1=.\n", {}, {}, true,
       [](EngineHarness& h) {
         EXPECT_FALSE(fs::exists(h.dir / "install"));
         // The link Data went with the folder, but the shared file it pointed into is intact. The
         // read-only prog.exe was deleted all the same.
         EXPECT_EQ(h.dir.read("shared/keep.txt"), "k");
       }},
      {"a hidden file keeps its folder, Yes goes on",
       [](EngineHarness& h) {
         h.dir.write("install/a/.keep", "");
         h.dir.write("install/a/x.txt", "");
         h.dir.write("install/b/y.txt", "");
       },
       "ADRDEL=2\nAD_CESTA_CI_1=a\nAD_CESTA_CI_2=b\n", {true}, {kHiddenStays}, true,
       [](EngineHarness& h) {
         EXPECT_TRUE(fs::exists(h.dir / "install/a/.keep"));
         EXPECT_FALSE(fs::exists(h.dir / "install/a/x.txt"));
         // x.txt went but a stayed for its hidden file. After the Yes, item 2 removed b.
         EXPECT_FALSE(fs::exists(h.dir / "install/b"));
       }},
      {"No inside a nested deletion stops it and the run",
       [](EngineHarness& h) {
         h.dir.write("install/a/b/.keep", "");
         h.dir.write("install/a/c/z.txt", "");
         h.dir.write("install/later/l.txt", "");
       },
       "ADRDEL=2\nAD_CESTA_CI_1=a\nAD_CESTA_CI_2=later\n", {false},
       {"Nastala chyba pri mazaní: {dir}install/a/b/ Mám pokračovať?"}, false,
       [](EngineHarness& h) {
         // z.txt remains, so the walk met a/b before a/c. After the No, item 2 never ran.
         EXPECT_TRUE(fs::exists(h.dir / "install/a/c/z.txt"));
         EXPECT_TRUE(fs::exists(h.dir / "install/later/l.txt"));
       }},
      {"a path that is a link: only the link goes",
       [](EngineHarness& h) {
         h.dir.write("real/f.txt", "f");
         fs::create_directories(h.dir / "install");
         fs::create_directory_symlink(h.dir / "real", h.dir / "install/ln");
         fs::create_symlink(h.dir / "gone", h.dir / "dangling");
       },
       "ADRDEL=2\nAD_CESTA_CI_1=ln\nAD_CESTA_2={dir}dangling\\\n", {}, {}, true,
       [](EngineHarness& h) {
         // AD_CESTA_2 gives an absolute path with a trailing backslash, and it names the dangling
         // link itself.
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/ln"));
         EXPECT_FALSE(fs::is_symlink(h.dir / "dangling"));
         EXPECT_EQ(h.dir.read("real/f.txt"), "f");
       }},
      {"no server folder: the item fails, ./Temp is never named", work_folder, "ADRDEL=1\nAD_CESTA_CS_1=Temp\n",
       {true}, {"Nastala chyba pri vytváraní zložky:  Mám pokračovať?"}, true, work_folder_kept},
      {"the plain key wins over the coded ones",
       [](EngineHarness& h) {
         h.dir.write("other/o.txt", "");
         h.dir.write("install/i.txt", "");
       },
       "ADRDEL=1\nAD_CESTA_CI_1=.\nAD_CESTA_1={dir}other\n", {}, {}, true,
       [](EngineHarness& h) {
         // AD_CESTA_1 is used and AD_CESTA_CI_1 is ignored: other is gone and the installation is
         // untouched.
         EXPECT_FALSE(fs::exists(h.dir / "other"));
         EXPECT_TRUE(fs::exists(h.dir / "install/i.txt"));
       }},
      {"a drive letter and backslashes",
       [](EngineHarness& h) {
         h.dir.write("Old/Sub/s.txt", "");
         ::setenv("PARELIA_DRIVE_X", h.dir.path().c_str(), 1);
       },
       "ADRDEL=1\nAD_CESTA_1=x:\\old\\SUB\\\n", {}, {}, true,
       [](EngineHarness& h) {
         EXPECT_FALSE(fs::exists(h.dir / "Old/Sub"));
         EXPECT_TRUE(fs::exists(h.dir / "Old"));
         ::unsetenv("PARELIA_DRIVE_X");
       }},
      {"'..' names the folder beside, and only that",
       [](EngineHarness& h) {
         h.dir.write("install/i.txt", "");
         h.dir.write("sibling/s.txt", "");
       },
       "ADRDEL=1\nAD_CESTA_CI_1=..\\sibling\n", {}, {}, true,
       [](EngineHarness& h) {
         EXPECT_FALSE(fs::exists(h.dir / "sibling"));
         EXPECT_TRUE(fs::exists(h.dir / "install/i.txt"));
       }},
      {"a missing folder: nothing", nullptr, "ADRDEL=1\nAD_CESTA_CI_1=none\n", {}, {}, true, nullptr},
      {"a trailing '.' after a link names the link: it goes, its target stays",
       [](EngineHarness& h) {
         h.dir.write("shared/keep.txt", "k");
         fs::create_directories(h.dir / "install");
         fs::create_directory_symlink(h.dir / "shared", h.dir / "install/Data2");
         fs::create_directory_symlink(h.dir / "shared", h.dir / "install/Data3");
         h.dir.write("install/Sub/s.txt", "");
       },
       "ADRDEL=3\nAD_CESTA_CI_1=Data2\\.\nAD_CESTA_CI_2=Data3\\Sub\\..\\\nAD_CESTA_CI_3=Sub\\..\\Sub\\.\n", {},
       {}, true,
       [](EngineHarness& h) {
         // "Data2\." and "Data3\Sub\..\" both reduce to the link itself, which is removed without
         // entering the shared folder. "Sub\..\Sub\." reduces to Sub.
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/Data2"));
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/Data3"));
         EXPECT_FALSE(fs::exists(h.dir / "install/Sub"));
         EXPECT_EQ(h.dir.read("shared/keep.txt"), "k");
       }},
      {"names read from the disk are names, never paths (on a drive, where '..' is resolved by name)",
       [](EngineHarness& h) {
         h.dir.write("install/Important/keep.txt", "k");
         h.dir.write("install/plain", "k");
         // On this file system a backslash, a control character or an invalid byte is just part of
         // a name. Each of these folders must be deleted as one entry and never resolved as a
         // relative path.
         for (const char* name : {"a\\..\\..\\Important", "a\\b.txt", "tab\tnew\nline", "esc\x1b[2J",
                                  "bad\xff\xfe.txt", "c\\.."})
           h.dir.write(std::string("install/T/") + name + "/f.txt", "f");
         h.dir.write("install/T/b\\..\\..\\plain", "file named like a path");
         ::setenv("PARELIA_DRIVE_X", (h.dir / "install").c_str(), 1);
       },
       "ADRDEL=1\nAD_CESTA_1=x:\\T\n", {}, {}, true,
       [](EngineHarness& h) {
         ::unsetenv("PARELIA_DRIVE_X");
         // T went entirely, while Important and plain, which "a\..\..\Important" and
         // "b\..\..\plain" would name if read as paths, are intact.
         EXPECT_FALSE(fs::exists(h.dir / "install/T"));
         EXPECT_EQ(h.dir.read("install/Important/keep.txt"), "k");
         EXPECT_EQ(h.dir.read("install/plain"), "k");
       }},
  });
}

// A second process renames the subfolder away and puts a link to another
// folder with the same names in its place, again and again, while the
// deletion runs: the other folder loses nothing.
TEST(AdrdelFamily, ALinkSwappedInWhileTheWalkRunsIsNeverEntered) {
  EngineHarness h;
  // This many files make the deletion last long enough for the swaps to overlap its walk.
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    h.dir.write("install/T/sub/" + name, "x");
    h.dir.write("victim/" + name, "v");
  }
  const std::string sub = h.dir / "install/T/sub";
  const std::string aside = h.dir / "install/T/aside";
  const std::string victim = h.dir / "victim";
  testing::FolderSwapper swapper([&] {
    // Once the deletion has removed sub, the rename fails and the loop body does nothing.
    if (::rename(sub.c_str(), aside.c_str()) != 0) return;
    ::symlink(victim.c_str(), sub.c_str());
    ::usleep(200);
    ::unlink(sub.c_str());
    ::rename(aside.c_str(), sub.c_str());
  });
  auto family = make_adrdel_family();
  // The walk may meet the link or the folder renamed away; either answer
  // goes on.
  testing::run_family(h, *family, "ADRDEL=1\nAD_CESTA_CI_1=T\n", std::deque<bool>(64, true));
  swapper.stop();
  // The victim folder still holds every one of its files, so the walk never went through the
  // swapped-in link.
  EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator{}), kFiles);
}

TEST(SubdelFamily, DeletesOneFileOrLink) {
  run_cases(make_subdel_family, {
      {"a read-only file", [](EngineHarness& h) { read_only(h.dir.write("install/a.txt", "a")); },
       "SUBDEL=1\nSD_CESTA_CI_1=a.txt\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "install/a.txt")); }},
      {"a link goes, its target keeps its content and mode",
       [](EngineHarness& h) {
         read_only(h.dir.write("target", "t"));
         fs::create_directories(h.dir / "install");
         fs::create_symlink(h.dir / "target", h.dir / "install/ln");
         fs::create_symlink(h.dir / "gone", h.dir / "install/dangling");
       },
       "SUBDEL=2\nSD_CESTA_CI_1=ln\nSD_CESTA_2={dir}install/dangling\n", {}, {}, true,
       [](EngineHarness& h) {
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/ln"));
         EXPECT_FALSE(fs::is_symlink(h.dir / "install/dangling"));
         EXPECT_EQ(h.dir.read("target"), "t");
         // The link's target keeps both its content and its read-only mode 0444.
         EXPECT_EQ(mode_of(h.dir / "target"), 0444u);
       }},
      {"no server folder: the folder prompt; no quick launch: nothing; nothing relative to the current folder",
       work_folder, "SUBDEL=2\nSD_CESTA_CS_1=x.lnk\nSD_CESTA_ZR_2=x.lnk\n", {true},
       {"Nastala chyba pri vytváraní zložky:  Mám pokračovať?"}, true, work_folder_kept},
      {"the explicit shortcut folder is the value itself",
       [](EngineHarness& h) { h.dir.write("links/p.lnk", ""); }, "SUBDEL=1\nSD_CESTA_ZA_1={dir}links\\p.lnk\n", {},
       {}, true, [](EngineHarness& h) { EXPECT_FALSE(fs::exists(h.dir / "links/p.lnk")); }},
      {"a folder or a missing file: nothing",
       [](EngineHarness& h) { h.dir.write("install/sub/s.txt", ""); },
       "SUBDEL=2\nSD_CESTA_CI_1=sub\nSD_CESTA_CI_2=none.txt\n", {}, {}, true,
       [](EngineHarness& h) { EXPECT_TRUE(fs::exists(h.dir / "install/sub/s.txt")); }},
  });
}

TEST(SubdelFamily, DeletesInTheShortcutFoldersOfThisMachine) {
  EngineHarness h;
  // With HOME set, LinuxShellFolders places the desktop under home/Desktop and the menu folder
  // under home/.local/share/applications/Programy, as the files below show.
  h.process.env["HOME"] = h.dir / "home";
  h.dir.write("home/Desktop/old.lnk", "");
  h.dir.write("home/.local/share/applications/Programy/Parelia/p.lnk", "");
  h.dir.write("cwd/x.lnk", "");
  platform::LinuxShellFolders folders(h.process, h.files);
  h.services.shell_folders = &folders;
  const fs::path previous = fs::current_path();
  fs::current_path(h.dir / "cwd");
  auto family = make_subdel_family();
  // Quick launch has no folder here: its key names nothing, not ./x.lnk.
  auto outcome = testing::run_family(
      h, *family, "SUBDEL=3\nSD_CESTA_ZI_1=old.lnk\nSD_CESTA_ZM_2=Parelia\\p.lnk\nSD_CESTA_ZR_3=x.lnk\n");
  // The previous current folder is restored before the checks, so a failing expectation does not
  // leave the process in the test folder.
  fs::current_path(previous);
  EXPECT_TRUE(outcome.prompts.empty());
  EXPECT_FALSE(fs::exists(h.dir / "home/Desktop/old.lnk"));
  EXPECT_FALSE(fs::exists(h.dir / "home/.local/share/applications/Programy/Parelia/p.lnk"));
  EXPECT_TRUE(fs::exists(h.dir / "cwd/x.lnk"));
}

TEST(Deletion, ReportsEachStepWhenDetailed) {
  EngineHarness h;
  h.dir.write("install/t/a.txt", "");
  fs::create_symlink("a.txt", h.dir / "install/t/ln");
  auto family = make_adrdel_family();
  auto outcome = testing::run_family(h, *family, "ADRDEL=1\nAD_CESTA_CI_1=t\n");
  const std::string t = h.dir / "install/t/";
  // Only the regular file gets its attributes cleared first. The link ln is deleted as a file
  // after its target without being followed, and the folder goes last.
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{"Nastavujem atribúty súboru: " + t + "a.txt",
                                                     "Mažem súbor: " + t + "a.txt", "Mažem súbor: " + t + "ln",
                                                     "Mažem priečinok: " + t}));
}

// A real open folder that cannot be read when its path holds "locked" (as
// root, no permission bit makes a real one so).
class LockedFolder : public platform::OpenFolder {
 public:
  explicit LockedFolder(std::unique_ptr<platform::OpenFolder> real) : real_(std::move(real)) {}
  // A null folder stays null, so a failure to open passes through the wrapper unchanged.
  static std::unique_ptr<platform::OpenFolder> wrap(std::unique_ptr<platform::OpenFolder> real) {
    if (!real) return nullptr;
    return std::make_unique<LockedFolder>(std::move(real));
  }
  const std::string& shown_path() const override { return real_->shown_path(); }
  std::optional<std::vector<platform::FolderEntry>> entries() override {
    // A matching path fails its listing even though the real folder could be read.
    if (shown_path().find("locked") != std::string::npos) return std::nullopt;
    return real_->entries();
  }
  std::optional<std::string> find_name(const std::string& name) override { return real_->find_name(name); }
  std::unique_ptr<platform::OpenFolder> open_folder(const platform::FolderEntry& entry) override {
    // Subfolders are wrapped as well, so the lock applies at any depth of the walk.
    return wrap(real_->open_folder(entry));
  }
  std::unique_ptr<platform::OpenFolder> make_folder(const std::string& name) override {
    return wrap(real_->make_folder(name));
  }
  std::unique_ptr<platform::ReadStream> open_read(const std::string& name) override { return real_->open_read(name); }
  // Copying into a wrapped folder reports failure without copying.
  bool copy_file_in(platform::OpenFolder&, const std::string&, const std::string&) override { return false; }
  bool clear_attributes(const std::string& name) override { return real_->clear_attributes(name); }
  bool remove_file(const std::string& name) override { return real_->remove_file(name); }
  bool remove_folder(const std::string& name) override { return real_->remove_folder(name); }
  bool rename(const std::string& from, const std::string& to) override { return real_->rename(from, to); }

 private:
  std::unique_ptr<platform::OpenFolder> real_;
};

class LockedFolders : public testing::TestFiles {
 public:
  using TestFiles::TestFiles;
  std::unique_ptr<platform::OpenFolder> open_folder(const std::string& path, bool enter_link) override {
    // Every folder the engine opens from a path comes back wrapped.
    return LockedFolder::wrap(TestFiles::open_folder(path, enter_link));
  }
};

TEST(Deletion, AFolderThatCannotBeReadIsAFailure) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "Yes" : "No");
    EngineHarness h;
    h.dir.write("install/locked/x.txt", "");
    h.dir.write("install/z.txt", "");
    LockedFolders files(h.dir / "tmp/");
    // The harness's services, except that file access goes through LockedFolders.
    EngineServices services{files, h.process, h.ui, h.clock, h.config, h.bkd, h.host};
    h.definition("[INSTAL_1]\n");
    // A run over an empty INSTAL_1 section, so that Zmaz_Priecinok can be called directly, outside
    // any family.
    IniFile script(h.files, h.state.definition_file_path);
    ScriptRun run(h.state, services, script, h.state.installer_dir, false);
    run.set_section("INSTAL_1");
    h.ui.answers = {answer, true};
    // The result follows the answer to the locked folder's question, and the run is marked failed
    // either way.
    EXPECT_EQ(Zmaz_Priecinok(run, h.dir / "install"), answer);
    EXPECT_TRUE(run.failed());
    std::vector<std::string> prompts{"Nastala chyba pri mazaní: " + h.dir / "install/locked/" + " Mám pokračovať?"};
    // Yes goes on with the rest; the folder itself cannot go then.
    if (answer) prompts.push_back("Nastala chyba pri mazaní: " + h.dir / "install/" + " Mám pokračovať?");
    EXPECT_EQ(h.ui.texts(), prompts);
    EXPECT_TRUE(fs::exists(h.dir / "install/locked/x.txt"));
    // z.txt is deleted only after a Yes, so the walk reached the locked folder before z.txt.
    EXPECT_EQ(fs::exists(h.dir / "install/z.txt"), !answer);
  }
}

}  // namespace
}  // namespace parelia
