// Telling a program file from a document, and finding a program by name, as
// the desktop does when it opens a file.
#pragma once

#include <string>

namespace parelia::platform {

// True for a regular file that this user may execute.
bool is_program_file(const std::string& path);

// True for a regular file that this user may not execute: one that only an
// application can open.
bool is_document_file(const std::string& path);

// The first executable file `name` in the folders of $PATH (the usual
// system folders when it is unset); empty when there is none.
std::string find_program_on_path(const std::string& name);

}  // namespace parelia::platform
