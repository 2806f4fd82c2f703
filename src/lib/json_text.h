// Text as a JSON string literal, for the documents the installer writes for
// tools (the run report, the findings of a check).
#pragma once

#include <string>

namespace parelia {

// `text` quoted and escaped; bytes that are not UTF-8 are read as
// Windows-1250, as the system's files are.
std::string json_string(const std::string& text);

}  // namespace parelia
