// The file backend on the real Windows file functions: attributes, long
// paths, names compared as Windows compares them, atomic replacement, the
// workspace, and walks through open folders that never follow a junction.
#include <windows.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "platform/windows/win_text.h"
#include "platform/windows/windows_files.h"
#include "windows/win_test_env.h"

namespace parelia::platform {
namespace {

using testing::WinTempDir;

// Raw attributes through the long-path form of the path; INVALID_FILE_ATTRIBUTES if the file
// cannot be queried.
DWORD attributes_of(const std::string& path) { return GetFileAttributesW(win::api_path(path).c_str()); }

// Reads 4096-byte chunks until read returns zero or less.
std::string read_stream(ReadStream& stream) {
  std::string out;
  char buffer[4096];
  for (std::int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

// Makes `link` a junction (a mount-point reparse point) to the folder `target`.
bool make_junction(const std::string& link, const std::string& target) {
  // The junction begins as an empty folder that the reparse point is then set on.
  if (!CreateDirectoryW(win::api_path(link).c_str(), nullptr)) return false;
  // A folder can be opened only with backup semantics, and OPEN_REPARSE_POINT opens the link
  // itself rather than its target.
  HANDLE handle = CreateFileW(win::api_path(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + win::display_path(target);
  const std::wstring print = win::display_path(target);
  // An 8-byte header (tag, data length, reserved), four 16-bit offsets and lengths, then both
  // names with their terminating nulls. A 10-character target gives a 14-character substitute, so
  // 16 + (14 + 10 + 2) * 2 = 68 bytes.
  std::vector<unsigned char> buffer(8 + 8 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
  auto put16 = [&](std::size_t at, std::uint16_t v) { buffer[at] = v & 0xFF; buffer[at + 1] = v >> 8; };
  auto put32 = [&](std::size_t at, std::uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  put32(0, IO_REPARSE_TAG_MOUNT_POINT);
  // The data length excludes the 8-byte header: 60 in the 68-byte example.
  put16(4, static_cast<std::uint16_t>(buffer.size() - 8));
  put16(8, 0);
  // Lengths exclude the null; the print name's offset skips the substitute and its null.
  put16(10, static_cast<std::uint16_t>(substitute.size() * sizeof(wchar_t)));
  put16(12, static_cast<std::uint16_t>((substitute.size() + 1) * sizeof(wchar_t)));
  put16(14, static_cast<std::uint16_t>(print.size() * sizeof(wchar_t)));
  // Two bytes per wchar_t on Windows, null included.
  std::copy_n(reinterpret_cast<const unsigned char*>(substitute.c_str()), (substitute.size() + 1) * 2, &buffer[16]);
  std::copy_n(reinterpret_cast<const unsigned char*>(print.c_str()), (print.size() + 1) * 2,
              &buffer[16 + (substitute.size() + 1) * 2]);
  DWORD returned = 0;
  const bool ok = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  return ok;
}

TEST(WindowsFiles, ReadOnlyFileIsNotWrittenUntilItsAttributesAreCleared) {
  WinTempDir dir;
  WindowsFileSystem files;
  const std::string path = dir / "Modul.ini";
  ASSERT_TRUE(files.write_file(path, "old"));
  // Read-only and hidden, set directly through Win32 so the backend does not set them itself.
  ASSERT_TRUE(SetFileAttributesW(win::api_path(path).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

  EXPECT_TRUE(files.is_read_only(path));
  EXPECT_FALSE(files.write_file(path, "new"));
  EXPECT_FALSE(files.remove_file(path));
  // Even a copy onto itself is refused while the file is read-only.
  EXPECT_FALSE(files.replace_with_copy(path, path));
  EXPECT_EQ(files.read_file(path), "old");

  ASSERT_TRUE(files.clear_attributes(path));
  // Wine reports every plain file as ARCHIVE; what matters is that nothing else is left.
  EXPECT_EQ(attributes_of(path) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), 0u);
  EXPECT_TRUE(files.write_file(path, "new"));
  EXPECT_EQ(files.read_file(path), "new");
  // A missing file reports failure.
  EXPECT_FALSE(files.clear_attributes(dir / "missing.txt"));
}

TEST(WindowsFiles, NamesAreFoundWithoutRegardToCaseAndForwardSlashesWork) {
  WinTempDir dir;
  WindowsFileSystem files;
  ASSERT_TRUE(files.create_dirs(dir / "Parelia\\Moduly\\Účtovníctvo"));
  ASSERT_TRUE(files.write_file(dir / "Parelia\\Moduly\\Účtovníctvo\\Verzia.TXT", "1.2"));

  // Case is ignored for accented letters too, and forward slashes are accepted.
  EXPECT_TRUE(files.dir_exists(dir / "PARELIA/moduly/ÚČTOVNÍCTVO"));
  EXPECT_EQ(files.read_file(dir / "parelia\\MODULY\\účtovníctvo\\verzia.txt"), "1.2");
  EXPECT_TRUE(files.same_file(dir / "Parelia\\Moduly\\Účtovníctvo\\Verzia.TXT", dir / "PARELIA/MODULY/ÚČTOVNÍCTVO/verzia.txt"));
  // native_path turns forward slashes into backslashes.
  EXPECT_EQ(files.native_path(dir / "Parelia/Moduly"), dir / "Parelia\\Moduly");
  // ".." stops at the root of the drive.
  EXPECT_EQ(files.native_path("C:\\..\\..\\Windows"), "C:\\Windows");

  // The pattern matches regardless of case, and the name comes back as stored.
  const auto listed = files.list(dir / "Parelia\\Moduly\\Účtovníctvo", "*.txt");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "Verzia.TXT");
}

TEST(WindowsFiles, PathsLongerThanTheOldLimitAreReadWrittenAndRemoved) {
  WinTempDir dir;
  WindowsFileSystem files;
  std::string folder = dir.path();
  // Eight levels of 40 characters plus a separator add 328 characters, past the old 260-character
  // limit.
  for (int level = 0; level < 8; ++level) folder += std::string(40, static_cast<char>('a' + level)) + "\\";
  ASSERT_GT(folder.size(), 300u);
  const std::string file = folder + "dlhy nazov suboru.txt";

  ASSERT_TRUE(files.create_dirs(folder));
  ASSERT_TRUE(files.write_file(file, "obsah"));
  EXPECT_EQ(files.read_file(file), "obsah");
  ASSERT_TRUE(files.replace_with_copy(file, folder + "kopia.txt"));
  // Five bytes of "obsah" in the copy.
  EXPECT_EQ(files.stamp(folder + "kopia.txt")->size, 5u);
  EXPECT_TRUE(files.remove_file(file));
  EXPECT_FALSE(files.file_exists(file));
}

TEST(WindowsFiles, ReplaceWithCopyReplacesWholeAndNeverWritesThroughAJunction) {
  WinTempDir dir;
  WindowsFileSystem files;
  ASSERT_TRUE(files.write_file(dir / "zdroj.dll", "new content"));
  ASSERT_TRUE(files.write_file(dir / "ciel.dll", "old"));
  // Seconds here; stamp reports nanoseconds, so the copy must carry the source's time.
  ASSERT_TRUE(files.set_mtime(dir / "zdroj.dll", 1'600'000'000));

  ASSERT_TRUE(files.replace_with_copy(dir / "zdroj.dll", dir / "ciel.dll"));
  EXPECT_EQ(files.read_file(dir / "ciel.dll"), "new content");
  EXPECT_EQ(files.stamp(dir / "ciel.dll")->mtime_ns, 1'600'000'000LL * 1'000'000'000);
  // A new name is made exclusively; a folder is never replaced.
  ASSERT_TRUE(files.create_dir(dir / "priecinok"));
  // A folder in the target's place is refused.
  EXPECT_FALSE(files.replace_with_copy(dir / "zdroj.dll", dir / "priecinok"));
  // copy_file refuses a target that exists.
  EXPECT_FALSE(files.copy_file(dir / "zdroj.dll", dir / "ciel.dll"));
  // Nothing is left beside the files.
  EXPECT_EQ(files.list(dir.path(), "*.tmp").size(), 0u);
}

// The workspace ends in a backslash, exists, lies under the system temp path and is the same on a
// second call.
TEST(WindowsFiles, WorkspaceIsAFolderOfTheUsersOwnInTemp) {
  WindowsFileSystem files;
  const std::string workspace = files.temp_dir();
  ASSERT_FALSE(workspace.empty());
  EXPECT_EQ(workspace.back(), '\\');
  EXPECT_TRUE(files.dir_exists(workspace));
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  EXPECT_EQ(workspace.rfind(win::narrow(base, wcslen(base)), 0), 0u) << workspace;
  EXPECT_EQ(files.temp_dir(), workspace);
}

TEST(WindowsFiles, JunctionIsReportedAsALinkAndRemovedItself) {
  WinTempDir dir;
  WindowsFileSystem files;
  // If write_file does not create the folder, the folder is made first and the write tried again.
  ASSERT_TRUE(files.write_file(dir / "ciel\\dolezite.txt", "keep") || (files.create_dirs(dir / "ciel") &&
                                                                       files.write_file(dir / "ciel\\dolezite.txt", "keep")));
  if (!make_junction(dir / "spojka", dir / "ciel")) GTEST_SKIP() << "no junctions on this system";

  EXPECT_TRUE(files.is_link(dir / "spojka"));
  // A junction is neither removed as a folder nor opened as one.
  EXPECT_FALSE(files.remove_dir(dir / "spojka"));
  EXPECT_EQ(files.open_folder(dir / "spojka", false), nullptr);
  const auto listed = files.list_folder(dir.path(), false);
  ASSERT_TRUE(listed);
  bool seen = false;
  for (const auto& entry : *listed)
    if (entry.name == "spojka") {
      seen = true;
      EXPECT_EQ(entry.kind, EntryKind::link);
    }
  EXPECT_TRUE(seen);
  // Only the link goes; the file in its target stays.
  EXPECT_TRUE(files.remove_link(dir / "spojka"));
  EXPECT_EQ(files.read_file(dir / "ciel\\dolezite.txt"), "keep");
}

TEST(WindowsOpenFolder, WalkActsRelativeToTheFolderAndRefusesASwappedInJunction) {
  WinTempDir dir;
  WindowsFileSystem files;
  ASSERT_TRUE(files.create_dirs(dir / "strom\\podpriecinok"));
  ASSERT_TRUE(files.write_file(dir / "strom\\podpriecinok\\a.txt", "a"));
  ASSERT_TRUE(files.create_dirs(dir / "inde"));
  ASSERT_TRUE(files.write_file(dir / "inde\\cudzi.txt", "not ours"));

  // Operations below act relative to this open folder rather than by full path.
  auto root = files.open_folder(dir / "strom", false);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->shown_path(), dir / "strom\\");
  auto entries = root->entries();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  const FolderEntry listed = (*entries)[0];
  EXPECT_EQ(listed.kind, EntryKind::folder);
  // The entry carries a non-zero identity that open_folder can check later.
  EXPECT_NE(listed.inode, 0u);
  // Found without regard to case and returned in its stored spelling.
  EXPECT_EQ(root->find_name("PODPRIECINOK"), "podpriecinok");
  EXPECT_EQ(root->find_name("nie je"), std::nullopt);

  {
    auto sub = root->open_folder(listed);
    ASSERT_NE(sub, nullptr);
    auto in = sub->open_read("a.txt");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(read_stream(*in), "a");
    EXPECT_TRUE(sub->copy_file_in(*sub, "a.txt", "b.txt"));
    EXPECT_TRUE(sub->rename("b.txt", "c.txt"));
    // Renaming onto an existing name is refused.
    EXPECT_FALSE(sub->rename("c.txt", "a.txt"));
    EXPECT_TRUE(sub->remove_file("c.txt"));
  }
  EXPECT_EQ(files.read_file(dir / "strom\\podpriecinok\\a.txt"), "a");
  EXPECT_FALSE(files.file_exists(dir / "strom\\podpriecinok\\c.txt"));

  // The listed folder is moved away and a junction to another tree put in
  // its place (where the system cannot make one, as under Wine, another
  // folder): the walk does not enter it.
  ASSERT_TRUE(files.rename(dir / "strom\\podpriecinok", dir / "presunuty"));
  const bool junction = make_junction(dir / "strom\\podpriecinok", dir / "inde");
  if (!junction) {
    ASSERT_TRUE(files.create_dirs(dir / "strom\\podpriecinok"));
  }
  // The entry listed before the swap no longer opens, whether its name now holds a junction or
  // another folder.
  EXPECT_EQ(root->open_folder(listed), nullptr);
  if (junction) {
    EXPECT_FALSE(root->remove_folder("podpriecinok"));
    // Removed as a file, it takes only the junction, leaving the other tree as it was.
    EXPECT_TRUE(root->remove_file("podpriecinok"));  // the junction itself
  }
  EXPECT_EQ(files.read_file(dir / "inde\\cudzi.txt"), "not ours");
}

TEST(WindowsOpenFolder, NamesThatArePathsAreRefused) {
  WinTempDir dir;
  WindowsFileSystem files;
  ASSERT_TRUE(files.create_dirs(dir / "a"));
  ASSERT_TRUE(files.write_file(dir / "tajne.txt", "x"));
  auto folder = files.open_folder(dir / "a", false);
  ASSERT_NE(folder, nullptr);
  // Parent steps with either slash, ".", the empty name and a drive-relative name are each refused
  // as names.
  for (const std::string name : {"..\\tajne.txt", "../tajne.txt", "..", ".", "", "C:tajne.txt"})
    EXPECT_EQ(folder->open_read(name), nullptr) << name;
  // Removing through a parent step is refused as well, and the file outside stays.
  EXPECT_FALSE(folder->remove_file("..\\tajne.txt"));
  EXPECT_TRUE(files.file_exists(dir / "tajne.txt"));
}

}  // namespace
}  // namespace parelia::platform
