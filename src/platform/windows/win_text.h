// Text and paths at the Win32 boundary: the program's UTF-8 and the wide
// (UTF-16) strings of the W functions, and paths as the API wants them.
#pragma once

#include <string>

namespace parelia::platform::win {

// UTF-8 to UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring widen(const std::string& text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(const wchar_t* text, std::size_t length);
inline std::string narrow(const std::wstring& text) { return narrow(text.data(), text.size()); }

// A path for the wide file functions: '/' made '\', made absolute (".." stops
// at the root of a drive or share), and given the "\\?\" (or "\\?\UNC\")
// prefix so that it may be longer than 260 characters. Empty for an empty
// path.
std::wstring api_path(const std::string& path);
// The same path as a person reads it: absolute, '\' separators, no prefix.
std::wstring display_path(const std::string& path);
// `path` without a "\\?\" or "\\?\UNC\" prefix.
std::wstring strip_long_prefix(const std::wstring& path);

// The system's text for an error code (GetLastError), without a line break.
std::string error_text(unsigned long code);

}  // namespace parelia::platform::win
