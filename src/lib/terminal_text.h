// Text for a terminal or a console: a name from a disk or a definition file
// can neither move the cursor, clear the screen nor change colours there.
#pragma once

#include <string>

namespace parelia {

// `text` with control characters in caret notation ("^[" for ESC, "^?" for
// DEL, "M-^[" for the 8-bit CSI) and bytes that are no UTF-8 as "\xNN".
std::string terminal_text(const std::string& text);

}  // namespace parelia
