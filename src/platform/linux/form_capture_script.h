// The script placed into every frame of the wizard's pages: it captures each
// form submission, encodes the form as a Windows-1250 browser would and
// hands the address and body to the program instead of navigating.
#pragma once

#include <string>

namespace parelia::platform {

// Name of the script message channel the captured submissions arrive on.
inline constexpr const char* kFormCaptureChannel = "parelia";

// The script's source. Each message is the address, a line feed and the
// body; for method "get" the body is empty and the address carries the query.
std::string form_capture_script();

}  // namespace parelia::platform
