// The copy of one file shared by SUBCOPY and ADRCOPY.
#pragma once

#include <string>

namespace parelia {

class ScriptRun;
namespace platform {
class OpenFolder;
}

// What a copy whose source is not there (any more) does.
enum class SourceGone { prompt, skip };

// Copies `source` over `destination` (an existing file there is replaced in
// one step, a read-only one is not) and clears the copy's attributes, with
// the prompts of a failed copy and of attributes that cannot be cleared.
// False when the user stops the run.
bool copy_into_place(ScriptRun& run, const std::string& source, const std::string& destination,
                     SourceGone gone = SourceGone::prompt);

// The same for the entry `name` of the open folder `from` copied under the
// same name into the open folder `to` (nullptr where the destination could
// not be had: the copy fails with its prompt). `source` and `destination`
// are the paths shown in the prompts.
bool copy_into_place(ScriptRun& run, platform::OpenFolder& from, platform::OpenFolder* to, const std::string& name,
                     const std::string& source, const std::string& destination, SourceGone gone);

}  // namespace parelia
