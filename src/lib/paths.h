// Path rules of the system: folders keep their trailing separator, both '\'
// and '/' separate folders, and a separator the program adds is the native
// one.
#pragma once

#include <string>
#include <string_view>

namespace parelia {

// The separator the program adds: the one the system's own tools write.
#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// True for '\' and '/'.
inline bool is_separator(char c) { return c == '\\' || c == '/'; }

// The folder part of `path`, up to and including its last separator; empty
// when there is none.
std::string folder_of(std::string_view path);

// `path` with the extension of its file name replaced by `extension` (which
// includes its dot); appended when the name has none.
std::string change_extension(std::string_view path, std::string_view extension);

// `folder` with exactly one trailing separator (the native one added when it
// has none); empty stays empty.
std::string with_trailing_separator(std::string_view folder);

}  // namespace parelia
