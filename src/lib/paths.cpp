/*
 * Splits and rebuilds path strings, treating both '\' and '/' as separators.
 */
#include "lib/paths.h"

namespace parelia {

std::string folder_of(std::string_view path) {
  std::size_t i = path.find_last_of("\\/");
  return i == std::string_view::npos ? std::string{} : std::string(path.substr(0, i + 1));
}

std::string change_extension(std::string_view path, std::string_view extension) {
  std::size_t name_start = path.find_last_of("\\/");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::size_t dot = path.rfind('.');
  // A dot before the file name belongs to a folder, so "a.b/c" with ".txt" gives "a.b/c.txt".
  if (dot == std::string_view::npos || dot < name_start) dot = path.size();
  return std::string(path.substr(0, dot)) + std::string(extension);
}

std::string with_trailing_separator(std::string_view folder) {
  if (folder.empty()) return {};
  // Repeated trailing separators collapse to one ("a//" gives "a/"); end stays at least 1, so out
  // is never empty below.
  std::size_t end = folder.size();
  while (end > 1 && is_separator(folder[end - 1]) && is_separator(folder[end - 2])) --end;
  std::string out(folder.substr(0, end));
  if (!is_separator(out.back())) out += kNativeSeparator;
  return out;
}

}  // namespace parelia
