// Text at the archive's boundary: entry names and package lists come as
// bytes, either UTF-8 or the system's Windows-1250; inside the program all
// text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace parelia::zip {

// The characters of a UTF-8 text; a byte that does not start a valid
// sequence becomes one character of its own (its byte value).
std::u32string decode_chars(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);

// The bytes as UTF-8: kept as they are when they are UTF-8 already (a
// leading byte-order mark removed), otherwise read as Windows-1250.
std::string bytes_to_utf8(std::string_view bytes);

}  // namespace parelia::zip
