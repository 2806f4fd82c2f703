// Which entry names may be written below the target folder.
#pragma once

#include <string_view>

namespace parelia::zip {

// True when the target folder followed by `name` stays inside that folder:
// the name does not start with a separator ('\' or '/'), has no drive
// ("C:..."), and no folder part of it is "..".
bool name_stays_inside(std::string_view name);

}  // namespace parelia::zip
