/*
 * Turns a file URL into a local path: the scheme and an optional localhost are matched without
 * regard to case, the rest must be absolute or start with a drive letter, escapes are decoded byte
 * by byte, and a leading slash before a drive is dropped.
 */
#include "lib/file_url.h"

#include <cctype>

namespace parelia {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool starts_without_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// "X:" at the start: a drive letter.
bool starts_with_drive(std::string_view text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

}  // namespace

std::optional<std::string> path_of_file_url(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  constexpr std::string_view kLocalHost = "localhost";
  if (!starts_without_case(url, kScheme)) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  if (starts_without_case(rest, kLocalHost)) rest.remove_prefix(kLocalHost.size());
  // Windows browsers also write a drive path straight after the scheme.
  if (!starts_with_drive(rest) && (rest.empty() || rest.front() != '/')) return std::nullopt;  // another host

  // Checked before decoding, so an escaped '?' or '#' stays part of the path.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // A '%' needs two hex digits after it: "%4" at the end is refused.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = hex_digit(rest[i + 1]);
    const int low = hex_digit(rest[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Example: "%20" gives 2*16+0, a space.
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '/' || byte == '\\' || byte == '\0') return std::nullopt;
    path += byte;
    i += 2;
  }
  // "/C:/dir/file" names the drive path "C:/dir/file".
  if (path.size() > 1 && path.front() == '/' && starts_with_drive(std::string_view(path).substr(1))) path.erase(0, 1);
  return path;
}

}  // namespace parelia
