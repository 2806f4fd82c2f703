#include "update/package_unpack.h"

#include <algorithm>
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

// Keeps the reader's index of the package for the passes of one unpacking.
class SeriesScope {
 public:
  explicit SeriesScope(TUnZip& unzip) : unzip_(unzip) { unzip_.BeginSeries(); }
  ~SeriesScope() { unzip_.EndSeries(); }
  SeriesScope(const SeriesScope&) = delete;
  SeriesScope& operator=(const SeriesScope&) = delete;

 private:
  TUnZip& unzip_;
};

bool has_wildcard(const std::string& line) { return line.find_first_of("*?") != std::string::npos; }

// A wildcard line stands for every entry it selects, except the list, which
// it only writes again; an entry that could not be written leaves the count
// short, so the package is incomplete.
std::size_t entries_besides_list(const std::vector<std::string>& selected) {
  return static_cast<std::size_t>(std::count_if(selected.begin(), selected.end(),
                                                [](const std::string& name) { return name != kListName; }));
}

}  // namespace

bool Rozbal_subory(TUnZip& unzip, platform::FileSystem& files, const std::string& folder,
                   const std::string& archive, const std::function<void()>& between_lines) {
  try {
    SeriesScope series(unzip);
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
      if (between_lines) between_lines();
      if (line == kListName) continue;
      unzip.Files = {line};
      unzip.Extract();
      expected += has_wildcard(line) ? std::max<std::size_t>(1, entries_besides_list(unzip.Selected())) : 1;
    }
    const std::size_t found = count_files(files, folder);
    return found == expected && found != 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace parelia
