// Splitting a parameter string into program arguments by the rules programs
// on the original platform use for their own command lines, so that
// parameters written for it reach a program started here unchanged and no
// shell ever sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parelia {

// Blanks and tabs separate arguments outside double quotes. A double quote
// starts or ends a quoted part; inside one, two double quotes in a row stand
// for one. Backslashes are literal unless they precede a double quote: then
// each pair gives one backslash, and an odd one left over makes the quote a
// literal character. `""` alone gives an empty argument; a string of blanks
// gives none.
// Examples: `a "b c" d` -> [a, b c, d]; `\"x\"` -> ["x"]; `"a""b"` -> [a"b].
std::vector<std::string> split_command_line(std::string_view parameters);

}  // namespace parelia
