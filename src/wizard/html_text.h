// Values placed into the wizard's HTML. Paths, passwords and database values
// are data, not markup: a double quote must not end the field it fills.
#pragma once

#include <string>
#include <string_view>

namespace parelia {

// `text` with '&', '<', '>' and '"' written as character references, for an
// attribute value, the content of a text area or plain text on a page.
std::string html_escape(std::string_view text);

}  // namespace parelia
