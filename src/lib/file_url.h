// Reading a local file's path out of a "file:" address, as a browser reports
// the addresses it loads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parelia {

// The local path named by `url` ("file://" or "file://localhost" followed by
// an absolute path, escapes decoded; a drive path as Windows browsers write
// it, "file:///C:/dir/file" or "file://C:\dir\file", is "C:/dir/file" or
// "C:\dir\file"); none for any other address, for one with a query or a
// fragment, for a malformed escape, and for an escaped "/", "\" or NUL, which
// would make two different addresses read as one path.
std::optional<std::string> path_of_file_url(std::string_view url);

}  // namespace parelia
