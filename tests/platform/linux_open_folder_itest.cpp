// Folders held open for a walk on real folders: every entry is reached by
// its plain name relative to the open folder, a link is never followed and
// a folder is entered only while it is still the entry that was listed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/linux/linux_files.h"
#include "support/temp_dir.h"

namespace parelia::platform {
namespace {

using parelia::testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

const FolderEntry* find(const std::vector<FolderEntry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

TEST(LinuxOpenFolder, EntersOnlyTheFolderThatWasListed) {
  TempDir dir;
  dir.write("tree/sub/a.txt", "a");
  dir.write("tree/other/b.txt", "b");
  dir.write("elsewhere/x", "x");
  fs::create_directory_symlink(dir / "tree", dir / "tree-link");
  LinuxFileSystem files;

  EXPECT_FALSE(files.open_folder(dir / "tree-link\\", false));
  auto tree = files.open_folder(dir / "TREE-link\\", true);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->shown_path(), dir / "TREE-link\\");
  auto entries = tree->entries();
  ASSERT_TRUE(entries);
  const FolderEntry sub = *find(*entries, "sub");
  EXPECT_EQ(sub.kind, EntryKind::folder);
  EXPECT_NE(sub.inode, 0u);

  auto opened = tree->open_folder(sub);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->shown_path(), dir / "TREE-link\\sub/");

  // Renamed away and replaced by another folder, then by a link.
  fs::rename(dir / "tree/sub", dir / "tree/aside");
  fs::rename(dir / "tree/other", dir / "tree/sub");
  EXPECT_FALSE(tree->open_folder(sub));
  fs::rename(dir / "tree/sub", dir / "tree/other");
  fs::create_directory_symlink(dir / "elsewhere", dir / "tree/sub");
  EXPECT_FALSE(tree->open_folder(sub));
  EXPECT_FALSE(tree->remove_folder("sub"));
  EXPECT_TRUE(tree->remove_file("sub"));
  EXPECT_EQ(dir.read("elsewhere/x"), "x");

  // The folder held open still reaches its files after it was renamed.
  EXPECT_TRUE(opened->remove_file("a.txt"));
  EXPECT_FALSE(fs::exists(dir / "tree/aside/a.txt"));
}

TEST(LinuxOpenFolder, ActsOnPlainNamesOnly) {
  TempDir dir;
  dir.write("Important/keep", "k");
  dir.write("t/a\\..\\..\\Important", "named like a path");
  dir.write("t/..\\Important/f", "f");
  LinuxFileSystem files;
  auto t = files.open_folder(dir / "t", false);
  ASSERT_TRUE(t);
  auto entries = t->entries();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);

  for (const std::string path_like : {"..", ".", "../Important/keep", "", "a/b"}) {
    SCOPED_TRACE(path_like);
    EXPECT_FALSE(t->remove_file(path_like));
    EXPECT_FALSE(t->remove_folder(path_like));
    EXPECT_FALSE(t->open_read(path_like));
    EXPECT_FALSE(t->make_folder(path_like));
    EXPECT_FALSE(t->find_name(path_like));
  }
  EXPECT_TRUE(t->remove_file("a\\..\\..\\Important"));
  auto inner = t->open_folder(*find(*entries, "..\\Important"));
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->remove_file("f"));
  EXPECT_TRUE(t->remove_folder("..\\Important"));
  EXPECT_EQ(dir.read("Important/keep"), "k");
  EXPECT_TRUE(fs::is_empty(dir / "t"));
}

TEST(LinuxOpenFolder, CopiesInUnderTheNameTheFolderHolds) {
  TempDir dir;
  dir.write("src/a", "new");
  dir.write("dst/Readme.TXT", "old");
  dir.write("dst/Dup.txt", "old");
  dir.write("dst/DUP.TXT", "old");
  dir.write("dst/readonly", "kept");
  ::chmod((dir / "dst/readonly").c_str(), 0444);
  fs::create_directory(dir / "dst/folder");
  LinuxFileSystem files;
  std::vector<std::string> ambiguous;
  files.on_ambiguous_name = [&](const std::string&, const std::string& taken) { ambiguous.push_back(taken); };
  auto src = files.open_folder(dir / "src/", false);
  auto dst = files.open_folder(dir / "DST\\", true);
  ASSERT_TRUE(src && dst);
  // As a folder copy does: the name the folder holds, else the source's.
  auto copy = [&](const std::string& name) { return dst->copy_file_in(*src, "a", dst->find_name(name).value_or(name)); };

  // Another spelling there when the folder was read, or copied in since.
  EXPECT_TRUE(copy("README.txt"));
  EXPECT_TRUE(copy("dup.txt"));
  EXPECT_EQ(ambiguous, std::vector<std::string>{dir / "DST\\DUP.TXT"});
  EXPECT_TRUE(copy("new.txt"));
  EXPECT_TRUE(copy("NEW.TXT"));
  EXPECT_FALSE(copy("READONLY"));
  EXPECT_FALSE(copy("Folder"));
  EXPECT_TRUE(copy("back\\slash"));
  EXPECT_EQ(dst->find_name("BACK\\SLASH"), "back\\slash");
  // Names another program makes while the copy runs are not taken over,
  // whatever they are (a link is neither replaced nor written through);
  // another spelling is not seen, and the copy makes its own, as if it had
  // come first.
  dir.write("dst/made-ro", "theirs");
  ::chmod((dir / "dst/made-ro").c_str(), 0444);
  const std::string victim = dir.write("victim", "must stay");
  fs::create_symlink(victim, dir / "dst/planted");
  dir.write("dst/Later.txt", "theirs");
  EXPECT_FALSE(copy("made-ro"));
  EXPECT_FALSE(copy("planted"));
  EXPECT_TRUE(copy("later.txt"));
  EXPECT_TRUE(dst->flush());
  EXPECT_TRUE(dst->clear_attributes(*dst->find_name("readme.TXT")));
  EXPECT_FALSE(dst->clear_attributes("absent"));

  EXPECT_EQ(names_in(dir / "dst"), (std::vector<std::string>{"DUP.TXT", "Dup.txt", "Later.txt", "Readme.TXT",
                                                              "back\\slash", "folder", "later.txt", "made-ro",
                                                              "new.txt", "planted", "readonly"}));
  for (const char* name : {"DUP.TXT", "Readme.TXT", "new.txt", "later.txt", "back\\slash"})
    EXPECT_EQ(dir.read(std::string("dst/") + name), "new") << name;
  for (const char* name : {"Dup.txt", "Later.txt", "made-ro", "readonly"})
    EXPECT_NE(dir.read(std::string("dst/") + name), "new") << name;
  EXPECT_TRUE(fs::is_symlink(dir / "dst/planted"));
  EXPECT_EQ(dir.read("victim"), "must stay");
  // Removed by another program: a spelling learned before is not offered.
  fs::remove(dir / "dst/back\\slash");
  EXPECT_EQ(dst->find_name("BACK\\SLASH"), std::nullopt);
  // A folder that is not there cannot be opened.
  EXPECT_FALSE(files.open_folder(dir / "none/", true));
}

}  // namespace
}  // namespace parelia::platform
