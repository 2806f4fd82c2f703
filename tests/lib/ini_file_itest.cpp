/*
 * Tests IniFile on real files in a temporary folder through the Linux file system layer. Reads
 * must match across UTF-8, UTF-8 with a byte-order mark and Windows-1250, and ignore case in
 * sections, keys and the path. Writes must change only the touched line, keep the file's encoding
 * and line breaks, and lose no key when two processes write at once. Malformed files must still
 * yield their valid entries.
 */
#include "lib/ini_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/linux_files.h"
#include "support/temp_dir.h"

namespace parelia {
namespace {

using testing::TempDir;

// The same definition written in both encodings the system meets.
const char* const kUtf8Ini =
    "[SETUP]\r\n"
    "NAZOV_OKNA = Inštalácia systému Parelia \r\n"
    "INST_MOD=0x0A\r\n"
    "INSTALACIE=$3\r\n"
    "DOWN_HTTP=áno\r\n"
    "[Instal_1]\r\n"
    "Nazov=Účtovníctvo\r\n";

// Each variant must give the same answers: the blanks around "Inštalácia systému Parelia" are
// trimmed, "0x0A" reads as 10 and "$3" as 3, and a value that is not a number leaves read_integer
// and read_bool at the given default.
TEST(IniFile, ReadsBothEncodingsAlike) {
  TempDir dir;
  platform::LinuxFileSystem files;
  const std::string variants[] = {dir.write("utf8.ini", kUtf8Ini),
                                  dir.write("bom.ini", std::string("\xEF\xBB\xBF") + kUtf8Ini),
                                  dir.write("cp1250.ini", utf8_to_cp1250(kUtf8Ini))};
  for (const auto& path : variants) {
    IniFile ini(files, path);
    EXPECT_EQ(ini.read_string("setup", "nazov_okna"), "Inštalácia systému Parelia") << path;
    EXPECT_EQ(ini.read_integer("SETUP", "INST_MOD", 0), 10) << path;
    EXPECT_EQ(ini.read_integer("SETUP", "INSTALACIE", 0), 3) << path;
    EXPECT_EQ(ini.read_integer("SETUP", "NAZOV_OKNA", 7), 7) << path;
    EXPECT_TRUE(ini.read_bool("SETUP", "DOWN_HTTP", true)) << path;   // not a number: default
    EXPECT_FALSE(ini.read_bool("SETUP", "DOWN_HTTP", false)) << path;
    EXPECT_EQ(ini.read_string("INSTAL_1", "NAZOV"), "Účtovníctvo") << path;
    EXPECT_EQ(ini.read_string("INSTAL_2", "NAZOV", "-"), "-") << path;
  }
  IniFile missing(files, dir / "missing.ini");
  EXPECT_EQ(missing.read_string("A", "B", "default"), "default");
  EXPECT_EQ(missing.read_integer("A", "B", 5), 5);
}

TEST(IniFile, FindsTheFileWithoutRegardToCase) {
  TempDir dir;
  platform::LinuxFileSystem files;
  dir.write("Folder/INSTALATOR.ini", "[SETUP]\nINST_MOD=11\n");
  // Backslashes and a different case in the folder and file name still find
  // "Folder/INSTALATOR.ini".
  IniFile ini(files, dir.path() + "folder\\instalator.INI");
  EXPECT_EQ(ini.read_integer("SETUP", "INST_MOD", 0), 11);
}

TEST(IniFile, WritesReachTheDiskAndKeepTheRestOfTheFile) {
  TempDir dir;
  platform::LinuxFileSystem files;
  const std::string cp1250 = utf8_to_cp1250("; poznámka\r\n[UPDATE]\r\nFTP_VERZIA=5\r\n[DATABAZY]\r\nSQLK=x\r\n");
  const std::string path = dir.write("config.ini", cp1250);
  IniFile ini(files, path);
  ASSERT_EQ(ini.read_string("UPDATE", "FTP_VERZIA"), "5");
  // An existing key is matched without regard to case and rewritten in place; a new key goes after
  // the last line of its section, and a new section goes at the end of the file.
  ASSERT_TRUE(ini.write_string("update", "ftp_verzia", "6"));
  ASSERT_TRUE(ini.write_string("UPDATE", "FTP_DATUM", "12.12.2026"));
  ASSERT_TRUE(ini.write_string("NOVA", "KĽÚČ", "Žltý"));
  EXPECT_EQ(dir.read("config.ini"),
            utf8_to_cp1250("; poznámka\r\n[UPDATE]\r\nFTP_VERZIA=6\r\nFTP_DATUM=12.12.2026\r\n[DATABAZY]\r\n"
                           "SQLK=x\r\n[NOVA]\r\nKĽÚČ=Žltý\r\n"));
  // A second reader sees the writes at once, as does the first.
  EXPECT_EQ(IniFile(files, path).read_string("UPDATE", "FTP_VERZIA"), "6");
  EXPECT_EQ(ini.read_string("nova", "kľúč"), "Žltý");

  // A UTF-8 file stays UTF-8; a new file is Windows-1250; a line break in a
  // value cannot split the line.
  dir.write("utf8.ini", "[A]\nK=ľ\n");
  // The file keeps its bare LF breaks and UTF-8, and each CR or LF in the value becomes a blank,
  // so "ô\r\n[X]" is written as "ô  [X]" and cannot start a section.
  IniFile(files, dir / "utf8.ini").write_string("A", "L", "ô\r\n[X]");
  EXPECT_EQ(dir.read("utf8.ini"), "[A]\nK=ľ\nL=ô  [X]\n");
  ASSERT_TRUE(IniFile(files, dir / "new.ini").write_string("S", "K", "ľ"));
  EXPECT_EQ(dir.read("new.ini"), "[S]\r\nK=\xBE\r\n");
  EXPECT_FALSE(IniFile(files, dir / "no/such/folder.ini").write_string("S", "K", "v"));
}

TEST(IniFile, BadInputIsReadWithoutHarm) {
  TempDir dir;
  platform::LinuxFileSystem files;
  std::string garbage;
  // Because 131 is odd, (i * 131 + 7) % 256 runs through all 256 byte values in every 256 steps,
  // so the garbage holds every byte, NUL and line breaks included.
  for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  const std::string long_line(1 << 20, 'a');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"binary garbage", garbage + "\r\n[SETUP]\r\nINST_MOD=10\r\n" + garbage},
      {"very long lines", long_line + "\n[SETUP]\nINST_MOD=10\nNAZOV_SW=" + long_line + "\n"},
      {"duplicate sections", "[SETUP]\nINST_MOD=10\n[SETUP]\nINST_MOD=20\n"},
      {"no newline at the end", "[SETUP]\nINST_MOD=10"},
      {"NUL bytes", std::string("[SETUP]\nX=\0\0\nINST_MOD=10\n", 24)},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("bad.ini", c.bytes);
    IniFile ini(files, path);
    EXPECT_EQ(ini.read_integer("SETUP", "INST_MOD", 0), 10) << c.name;
    // Even the one-megabyte value is read back at 2047 bytes or fewer.
    EXPECT_LE(ini.read_string("SETUP", "NAZOV_SW").size(), 2047u) << c.name;
  }
}

}  // namespace
}  // namespace parelia

namespace parelia {
namespace {

TEST(IniFile, AWriteKeepsTheBytesOfEveryLineItDoesNotChange) {
  TempDir dir;
  platform::LinuxFileSystem files;
  // UTF-8 with a byte-order mark, Cyrillic, and one stray Windows-1250 byte;
  // the last line has no line break.
  const std::string original =
      "\xEF\xBB\xBF[Texty]\r\nru=Привет мир\r\nstray=caf\xE9\r\n\r\n[Dalsie]\r\nx=1";
  dir.write("lang.ini", original);
  IniFile ini(files, dir / "lang.ini");

  // The new key is placed after "stray" and before the blank line; the mark, the Cyrillic and the
  // stray byte around it are written back unchanged.
  ASSERT_TRUE(ini.write_string("Texty", "novy", "ľ"));
  EXPECT_EQ(dir.read("lang.ini"),
            "\xEF\xBB\xBF[Texty]\r\nru=Привет мир\r\nstray=caf\xE9\r\nnovy=ľ\r\n\r\n[Dalsie]\r\nx=1");
  ASSERT_TRUE(ini.write_string("Dalsie", "x", "2"));
  // The last line had no break, so one is added before the new section is appended.
  ASSERT_TRUE(ini.write_string("Posledna", "y", "3"));
  EXPECT_EQ(dir.read("lang.ini"),
            "\xEF\xBB\xBF[Texty]\r\nru=Привет мир\r\nstray=caf\xE9\r\nnovy=ľ\r\n\r\n[Dalsie]\r\nx=2\r\n"
            "[Posledna]\r\ny=3\r\n");
  // The stray byte reads as the Windows-1250 letter it is; the rest as written.
  EXPECT_EQ(ini.read_string("Texty", "ru"), "Привет мир");
  // Decoding is per line: the lone byte that is not valid UTF-8 is read as Windows-1250 while the
  // Cyrillic line next to it stays UTF-8.
  EXPECT_EQ(ini.read_string("Texty", "stray"), "café");
}

// Two forked children each write 40 keys of their own to one file through separate IniFile
// objects; a write based on a stale copy of the file would drop the other child's keys and the
// count of 80 would fail.
TEST(IniFile, ConcurrentWritersLoseNoChange) {
  TempDir dir;
  const std::string path = dir / "shared.ini";
  constexpr int kWriters = 2;
  constexpr int kKeys = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      platform::LinuxFileSystem files;
      IniFile ini(files, path);
      bool ok = true;
      for (int k = 0; k < kKeys; ++k)
        ok = ini.write_string("S", "w" + std::to_string(w) + "k" + std::to_string(k), "1") && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  platform::LinuxFileSystem files;
  IniFile ini(files, path);
  int found = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      found += ini.value_exists("S", "w" + std::to_string(w) + "k" + std::to_string(k));
  EXPECT_EQ(found, kWriters * kKeys);
}

}  // namespace
}  // namespace parelia
