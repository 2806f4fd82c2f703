#include "update/package_unpack.h"

#include <exception>
#include <vector>

#include "lib/encoding.h"

namespace parelia {
namespace {

constexpr const char* kListName = "first";

// Plain files of the folder that are neither hidden nor named with a
// leading ".". The count is kept in full: a folder of 256 files must not
// count as empty.
std::size_t count_files(platform::FileSystem& files, const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : files.list(folder, "*.*"))
    if (!entry.is_dir && !entry.is_hidden && !entry.name.empty() && entry.name[0] != '.') ++count;
  return count;
}

// The lines of a text, taken as they stand; CR LF, LF and a lone CR end a
// line, and a break at the very end does not start another one.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line.push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

bool Rozbal_subory(TUnZip& unzip, platform::FileSystem& files, const std::string& folder,
                   const std::string& archive) {
  try {
    std::size_t expected = count_files(files, folder);
    unzip.ArcName = archive;
    unzip.ExtrPath = folder + "\\";
    unzip.Files = {kListName};
    unzip.Extract();

    const std::string list_path = folder + "\\" + kListName;
    if (!files.file_exists(list_path)) return false;
    ++expected;
    const auto bytes = files.read_file(list_path);
    if (!bytes) return false;
    for (const auto& line : split_lines(decode_file_text(*bytes).text)) {
      if (line == kListName) continue;
      unzip.Files = {line};
      unzip.Extract();
      ++expected;
    }
    const std::size_t found = count_files(files, folder);
    return found == expected && found != 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace parelia
