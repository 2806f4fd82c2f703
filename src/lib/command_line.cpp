/*
 * Splits the string in one left-to-right pass; in_argument tells a pending empty argument apart
 * from none, and quoted flips at each double quote that is not escaped.
 */
#include "lib/command_line.h"

namespace parelia {

std::vector<std::string> split_command_line(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;  // also true for an argument that is still empty ("")
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
      ++i;
      continue;
    }
    in_argument = true;
    // Example: three backslashes and a quote give one backslash and a literal quote; two
    // backslashes and a quote give one backslash and leave the quote to flip quoting.
    if (c == '\\') {
      std::size_t backslashes = 0;
      while (i < text.size() && text[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < text.size() && text[i] == '"') {
        current.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          current += '"';
          ++i;
        }
        // An even count leaves the quote to the branch below.
      } else {
        current.append(backslashes, '\\');
      }
      continue;
    }
    if (c == '"') {
      // Only inside quotes does a doubled quote give a literal one; outside, `""` flips quoting
      // twice and leaves an empty argument.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

}  // namespace parelia
