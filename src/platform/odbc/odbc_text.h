// Text conversion at the ODBC boundary: the program's UTF-8 and the driver
// manager's 16-bit wide characters (UTF-16). The wide calls carry every
// letter whatever the process locale is.
#pragma once

#ifdef _WIN32
#include <windows.h>  // the ODBC headers of Windows build on its types
#endif
#include <sqltypes.h>

#include <string>

namespace parelia::platform {

using WideText = std::basic_string<SQLWCHAR>;

// UTF-8 to UTF-16; characters beyond the basic plane become surrogate pairs,
// a byte that is not UTF-8 becomes '?'.
WideText to_wide(const std::string& text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string from_wide(const SQLWCHAR* text, std::size_t length);

}  // namespace parelia::platform
