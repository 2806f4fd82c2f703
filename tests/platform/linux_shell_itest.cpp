// Shell folders and the registry store of the Linux backend.
#include <gtest/gtest.h>

#include "platform/linux/linux_registry.h"
#include "platform/linux/linux_shell_folders.h"
#include "support/fake_process.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia::platform {
namespace {

using parelia::testing::FakeProcess;
using parelia::testing::TempDir;
using parelia::testing::TestFiles;

// Each case gets a fresh home with HOME pointed at it, and a folder is reported only if it exists
// there. In "named but missing", user-dirs.dirs names Plocha but only Desktop was made, so the
// desktop comes back empty instead of falling back to Desktop. In "relative entry", "Stôl/"
// without $HOME resolves below home, without the trailing slash. Quick launch is expected empty in
// every case.
TEST(LinuxShellFolders, XdgFoldersThatExistAndNoQuickLaunch) {
  struct Case {
    const char* name;
    std::string user_dirs;  // content of user-dirs.dirs; "" = no file
    std::vector<std::string> made;  // folders made below home
    std::string desktop;     // below home; "" = none
    std::string start_menu;  // below home; "" = none
  };
  const Case cases[] = {
      {"defaults", "", {"Desktop", ".local/share/applications"}, "Desktop", ".local/share/applications"},
      {"named desktop", "# made by xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\n", {"Plocha", "Desktop"},
       "Plocha", ""},
      {"relative entry", "XDG_DESKTOP_DIR=\"Stôl/\"\n", {"Stôl"}, "Stôl", ""},
      {"named but missing", "XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n", {"Desktop"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestFiles files(dir / "tmp/");
    FakeProcess process;
    process.env["HOME"] = dir / "home";
    if (!c.user_dirs.empty()) dir.write("home/.config/user-dirs.dirs", c.user_dirs);
    for (const auto& folder : c.made) dir.write("home/" + folder + "/.keep", "");
    LinuxShellFolders folders(process, files);
    EXPECT_EQ(folders.folder(ShellFolder::desktop), c.desktop.empty() ? "" : dir / ("home/" + c.desktop));
    EXPECT_EQ(folders.folder(ShellFolder::start_menu), c.start_menu.empty() ? "" : dir / ("home/" + c.start_menu));
    EXPECT_EQ(folders.folder(ShellFolder::quick_launch), "");
  }
}

// With XDG_DATA_HOME set, the start menu is <data>/applications rather than
// .local/share/applications below home.
TEST(LinuxShellFolders, DataHomeNamesTheStartMenu) {
  TempDir dir;
  TestFiles files(dir / "tmp/");
  FakeProcess process;
  process.env["HOME"] = dir / "home";
  process.env["XDG_DATA_HOME"] = dir / "data";
  dir.write("data/applications/.keep", "");
  LinuxShellFolders folders(process, files);
  EXPECT_EQ(folders.folder(ShellFolder::start_menu), dir / "data/applications");
}

// The machine hive is stored in the folder named by PARELIA_MACHINE_REGISTRY and the user hive
// under home/.config/parelia, as two separate registry.ini files. Writing a value keeps every line
// already in the file.
TEST(LinuxRegistry, HivesAreSeparateFilesThatKeepTheirOtherLines) {
  TempDir dir;
  TestFiles files(dir / "tmp/");
  FakeProcess process;
  process.env["HOME"] = dir / "home";
  process.env["PARELIA_MACHINE_REGISTRY"] = dir / "machine";
  dir.write("machine/registry.ini", "; kept\r\n[Software\\Other]\r\nA=1\r\n");
  LinuxRegistry registry(process, files);
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  EXPECT_TRUE(registry.write_value(RegistryHive::machine, key, "Delete /a b/c&d", "x \"y\""));
  EXPECT_TRUE(registry.write_value(RegistryHive::user, "Software\\P", "Desktop", "/home/x"));
  // The value name is matched without regard to case, so "delete /A B/C&D" finds "Delete /a
  // b/c&d".
  EXPECT_EQ(registry.read_value(RegistryHive::machine, key, "delete /A B/C&D"), "x \"y\"");
  // The same key and name in the user hive find nothing, because the hives share no values.
  EXPECT_EQ(registry.read_value(RegistryHive::user, key, "Delete /a b/c&d"), std::nullopt);
  EXPECT_EQ(registry.read_value(RegistryHive::user, "Software\\P", "Desktop"), "/home/x");
  // The comment and the other section stay as they were. The new section is appended with CRLF
  // endings, and the name and value are written as given, quotes included.
  EXPECT_EQ(dir.read("machine/registry.ini"),
            "; kept\r\n[Software\\Other]\r\nA=1\r\n[" + key + "]\r\nDelete /a b/c&d=x \"y\"\r\n");
  EXPECT_TRUE(dir.exists("home/.config/parelia/registry.ini"));
  // Names an INI line cannot hold are refused, not mangled.
  EXPECT_FALSE(registry.write_value(RegistryHive::machine, key, "Delete /a=b", "x"));
  EXPECT_FALSE(registry.write_value(RegistryHive::machine, key, "Delete /a\nb", "x"));
  // A ']' in a key would end the section header early.
  EXPECT_FALSE(registry.write_value(RegistryHive::machine, "Key]", "n", "x"));
}

}  // namespace
}  // namespace parelia::platform
