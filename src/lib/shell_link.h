// The bytes of a shortcut file (".lnk", the Shell Link binary format): a
// header, the link information with the target's local path, and the working
// folder. Pure bytes, no file access; the caller writes them where it wants.
#pragma once

#include <string>

namespace parelia {

struct ShellLink {
  std::string target;       // full path of the file the shortcut starts (UTF-8)
  std::string working_dir;  // folder the program starts in (UTF-8); empty = none
};

// The complete file. The paths are stored both in the Windows-1250 code page
// (characters it lacks become '?') and in UTF-16, so a reader of either form
// gets them; a path longer than the format allows is cut.
std::string shell_link_bytes(const ShellLink& link);

}  // namespace parelia
