// Deleting a folder tree or one file with the script's prompts. Both answer
// true to go on and false when the user chose to stop the run; every prompt
// sets the run's failure flag.
//
// Names beginning with "." are hidden and never deleted inside a folder, so
// a folder holding one stays (with the deletion prompt). A link is never
// entered and never changed: the link itself is removed, dangling or not,
// also when it is the path given.
#pragma once

#include <string>

namespace parelia {

class ScriptRun;

// Deletes the folder `path` with everything in it.
bool Zmaz_Priecinok(ScriptRun& run, std::string path);

// Deletes the file `path` after clearing its attributes.
bool Zmaz_Subor(ScriptRun& run, const std::string& path);

}  // namespace parelia
