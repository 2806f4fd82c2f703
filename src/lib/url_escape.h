// Percent-encoding of one path segment of an address (RFC 3986).
#pragma once

#include <string>
#include <string_view>

namespace parelia {

// Every byte but the unreserved characters (letters, digits, "-._~") as
// "%XX" with upper-case hex digits, so that a blank, "#", "?", "%" or a
// non-ASCII letter of a file name stays part of the name.
std::string url_escape(std::string_view segment);

}  // namespace parelia
