/*
 * Checks `TbsINIFile`, which reads its whole file through a file-system object at construction and
 * serves reads from memory. It writes back on destruction only when modified, and reports a
 * read-only file or a failed write once through the UI object. `UpdateFile` writes at once and
 * clears the modified flag. Line breaks inside written values become blanks, so a value cannot
 * start a section.
 */
#include "lib/tbs_ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/linux/linux_files.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace parelia {
namespace {

using testing::FakeUi;
using testing::TempDir;

// `ReadString` keeps the quotes. `ReadInteger` reads hex, so 0x10 gives 16, and `ReadFloat`
// accepts a decimal comma, so "3,5" gives 3.5. `ReadSection` keeps file order and spelling, and
// `ReadSections` includes the empty [Other].
TEST(TbsINIFile, ReadsFromMemory) {
  TempDir dir;
  platform::LinuxFileSystem files;
  FakeUi ui;
  dir.write("sk.lng", "[ResourceStrings]\r\nSOKButton = 'OK'\r\nCount=0x10\r\nPi=3,5\r\n[Other]\r\n");
  TbsINIFile ini(files, ui, dir / "sk.lng");
  std::filesystem::remove(dir / "sk.lng");  // reads never go back to the disk
  EXPECT_EQ(ini.ReadString("resourcestrings", "sokbutton", ""), "'OK'");
  EXPECT_EQ(ini.ReadInteger("ResourceStrings", "Count", 0), 16);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("ResourceStrings", "Pi", 0), 3.5);
  EXPECT_EQ(ini.ReadSection("ResourceStrings"), (std::vector<std::string>{"SOKButton", "Count", "Pi"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"ResourceStrings", "Other"}));
  EXPECT_FALSE(ini.modified());
}

TEST(TbsINIFile, ReleaseRules) {
  TempDir dir;
  platform::LinuxFileSystem files;
  FakeUi ui;
  const std::string original = "[A]\r\nK=1\r\n";

  {  // Only read: the file is left alone, even when read-only.
    const std::string path = dir.write("read.ini", original);
    ::chmod(path.c_str(), 0444);
    TbsINIFile ini(files, ui, path);
    ini.ReadString("A", "K", "");
  }
  EXPECT_EQ(dir.read("read.ini"), original);
  // Reading alone shows no message.
  EXPECT_TRUE(ui.shown.empty());

  {  // Changed and read-only: reported, not written.
    const std::string path = dir.write("ro.ini", original);
    ::chmod(path.c_str(), 0444);
    TbsINIFile ini(files, ui, path);
    ini.WriteString("A", "K", "2");
  }
  EXPECT_EQ(dir.read("ro.ini"), original);
  // One message naming the full path, and the file keeps its old content.
  ASSERT_EQ(ui.texts().size(), 1u);
  EXPECT_EQ(ui.texts()[0], "File \"" + (dir / "ro.ini") + "\" is read-only");

  {  // Changed: written back on release.
    dir.write("rw.ini", original);
    TbsINIFile ini(files, ui, dir / "rw.ini");
    ini.WriteString("A", "L", "2");
    ini.DeleteKey("A", "K");
    EXPECT_TRUE(ini.modified());
  }
  // K is gone and L added; the written file uses CRLF and ends the section with a blank line.
  EXPECT_EQ(dir.read("rw.ini"), "[A]\r\nL=2\r\n\r\n");

  {  // Written and then saved: nothing left to write.
    dir.write("saved.ini", original);
    TbsINIFile ini(files, ui, dir / "saved.ini");
    ini.WriteString("A", "K", "3");
    ini.UpdateFile();
    EXPECT_FALSE(ini.modified());
    // Overwriting after `UpdateFile` shows that release writes nothing more.
    dir.write("saved.ini", "changed elsewhere");
  }
  EXPECT_EQ(dir.read("saved.ini"), "changed elsewhere");

  {  // A missing file with content is created; without sections it is not.
    TbsINIFile created(files, ui, dir / "new.ini");
    created.WriteString("S", "K", "v");
    TbsINIFile empty(files, ui, dir / "empty.ini");
    empty.WriteString("S", "K", "v");
    // Section names match without case, so erasing "s" removes "S" and leaves no section, and no
    // file is created.
    empty.EraseSection("s");
  }
  EXPECT_EQ(dir.read("new.ini"), "[S]\r\nK=v\r\n\r\n");
  EXPECT_FALSE(dir.exists("empty.ini"));
}

// A file that is there but cannot be read, as a file of another user is.
class UnreadableFile : public platform::LinuxFileSystem {
 public:
  // Reports every file as unreadable while writes still reach the disk.
  std::optional<std::string> read_file(const std::string&) override { return std::nullopt; }
};

// Because the file could not be read, the in-memory copy lacks [B], and writing it would lose
// data. `UpdateFile` fails with one message, and the later write and release add no second one.
TEST(TbsINIFile, NeverOverwritesWhatItCouldNotReadAndReportsAFailedWrite) {
  TempDir dir;
  UnreadableFile files;
  FakeUi ui;
  const std::string original = "[A]\r\nK=1\r\n[B]\r\nM=2\r\n";
  dir.write("sk.lng", original);
  {
    TbsINIFile ini(files, ui, dir / "sk.lng");
    ini.WriteString("A", "K", "2");
    EXPECT_FALSE(ini.UpdateFile());
    ini.WriteString("A", "K", "3");
  }
  EXPECT_EQ(dir.read("sk.lng"), original);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{"File \"" + (dir / "sk.lng") + "\" could not be written"});
}

TEST(TbsINIFile, ALineBreakInAValueNeverStartsASection) {
  TempDir dir;
  platform::LinuxFileSystem files;
  FakeUi ui;
  {
    TbsINIFile ini(files, ui, dir / "sk.lng");
    // CR and LF each become one blank: "\r\n" gives two blanks and "\n" one.
    ini.WriteString("A", "K", "one\r\n[Injected]\nX=1");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "one  [Injected] X=1");
  }
  EXPECT_EQ(dir.read("sk.lng"), "[A]\r\nK=one  [Injected] X=1\r\n\r\n");
  // Reopening from disk finds only [A], so the flattened value opened no section.
  TbsINIFile again(files, ui, dir / "sk.lng");
  EXPECT_EQ(again.ReadSections(), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace parelia
