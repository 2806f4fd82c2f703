// Characters of UTF-8 text, for the ZIP reader's name masks.
#pragma once

#include <string>
#include <string_view>

namespace parelia::zip {

// The characters of a UTF-8 text; a byte that does not start a valid
// sequence becomes one character of its own (its byte value).
std::u32string decode_chars(std::string_view utf8);

}  // namespace parelia::zip
