// Name masks of the ZIP reader: the wildcard rule with its own upper-casing
// table, and the comparison of an entry name with a mask by folder, base
// name and extension.
#pragma once

#include <string>
#include <string_view>

namespace parelia::zip {

// Upper-cases a to z and the 22 Czech and Slovak small letters with
// diacritics (ü é ď ä č ě ĺ ľ ž ô ö ů ý ť á í ó ú ň š ř ŕ); every other
// character is returned unchanged.
char32_t upcase_char(char32_t c);

// True when the texts match: "?" in either text matches any one character of
// the other, "*" any run of characters of the other (none included), all
// other characters must be equal after upcase_char. Two empty texts match;
// an empty text matches a non-empty one only when that one is all "*".
bool wildcard_match(std::u32string_view a, std::u32string_view b);

// The parts of a path that mask matching compares, after the path has been
// made absolute against `current_dir`, with '\' as the separator and "." and
// ".." resolved.
struct MaskParts {
  std::string folder;     // the text before the last '\'
  std::u32string base;    // the file name up to its first '.'
  std::u32string ext;     // at most 3 characters after the last '.'; empty
                          // when there is no '.' or a '\' follows it
};
// `current_dir` is an absolute folder path with either separator.
MaskParts split_for_mask(std::string_view path, std::string_view current_dir);

// True when `entry` (the name stored in the archive) is selected by `mask`:
// equal folders (exactly, with case) and matching base names and extensions.
// So a mask without a folder selects only entries at the top level.
bool mask_selects(const MaskParts& mask, const MaskParts& entry);

}  // namespace parelia::zip
