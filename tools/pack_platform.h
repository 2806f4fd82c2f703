// What parelia-pack takes from the system it runs on: its files and its
// command line. One source file per platform implements it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace parelia::pack {

// The platform's file system.
std::unique_ptr<platform::FileSystem> native_files();

// The arguments after the program name, in UTF-8 whatever the system's
// code page (Windows hands `main` its ANSI code page).
std::vector<std::string> command_arguments(int argc, char** argv);

}  // namespace parelia::pack
