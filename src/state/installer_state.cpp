#include "state/installer_state.h"

#include "lib/ini_file.h"

namespace parelia {

// Defined here, where IniFile is complete, for the unique_ptr members.
InstallerState::InstallerState() = default;
InstallerState::~InstallerState() = default;

}  // namespace parelia
