// Values placed into the text of an SQL statement: a string literal keeps
// its apostrophes and a bracketed name its closing brackets, so a path or a
// database name can never end the literal early and add SQL of its own.
#pragma once

#include <string>

namespace parelia::db {

// 'text' with every apostrophe doubled.
std::string sql_string(const std::string& text);

// [name] with every ']' doubled.
std::string sql_name(const std::string& name);

}  // namespace parelia::db
