// The copy of one file shared by SUBCOPY and ADRCOPY.
#pragma once

#include <string>

namespace parelia {

class ScriptRun;
namespace platform {
class CopyTarget;
}

// What a copy whose source is not there (any more) does.
enum class SourceGone { prompt, skip };

// Copies `source` over `destination` (an existing file there is replaced in
// one step, a read-only one is not) and clears the copy's attributes, with
// the prompts of a failed copy and of attributes that cannot be cleared.
// False when the user stops the run.
bool copy_into_place(ScriptRun& run, const std::string& source, const std::string& destination,
                     SourceGone gone = SourceGone::prompt);

// The same for the file `name` of a folder copy into `folder` (the folder as
// the system writes it, with its separator), through the folder's copy
// target.
bool copy_into_place(ScriptRun& run, platform::CopyTarget& folder_target, const std::string& source,
                     const std::string& folder, const std::string& name, SourceGone gone);

}  // namespace parelia
