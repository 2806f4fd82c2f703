// Small string operations shared by the language texts and the steps.
#pragma once

#include <string>
#include <string_view>

namespace parelia {

// The text before the first `delimiter`; the whole text when it is absent.
std::string text_before(char delimiter, std::string_view text);

// `text` without blanks and control characters (every byte up to ' ') at
// either end, as the system trims.
std::string trim_controls(std::string_view text);

// The file name of `path` (folder removed, '\' or '/') up to its last ".";
// empty when the name has no ".".
std::string name_without_extension(std::string_view path);

// Decodes a quoted value: parts in single quotes (a doubled quote inside
// stands for one quote) joined by character codes written as '#' and decimal
// digits (a '#' without digits is code 255). Codes are Windows-1250 bytes.
// Returns the empty text for a text shorter than 2 characters, one that ends
// inside quotes, or one where a closing quote is followed by anything but '#'.
// Examples: 'It''s' -> It's; 'A'#13#10'B' -> A CR LF B; 'abc'x -> "".
std::string decode_quoted_value(std::string_view text);

}  // namespace parelia
