// Comparison of names without regard to letter case, as the system's file
// names, INI sections and keys are compared. Works on UTF-8 text and folds
// ASCII and the Latin letters of Central European languages (Latin-1 and
// Latin Extended-A), which covers every name the system uses.
#pragma once

#include <string>
#include <string_view>

namespace parelia {

// Lower-cased copy of UTF-8 text (invalid bytes are kept as they are).
std::string fold_case(std::string_view text);

// Upper-cased copy of ASCII letters only; other bytes are kept.
std::string ascii_upper(std::string_view text);
// Lower-cased copy of ASCII letters only; other bytes are kept.
std::string ascii_lower(std::string_view text);

// True when both texts are equal without regard to case.
bool equals_ignore_case(std::string_view a, std::string_view b);

// Matches `name` against a pattern of '*' (any run) and '?' (one character),
// without regard to case. "*.*" matches every name, with or without a dot.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace parelia
