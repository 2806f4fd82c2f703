// Prepares the parameter state of the chosen installation from its
// `INSTAL_<n>` section: folders, SQL access, the listing file and the initial
// values of the configuration inputs (read from a database or a text file).
#pragma once

#include <cstdint>

#include "state/installer_state.h"

namespace parelia {

class SystemConfig;
class TBKD_frm;
namespace platform {
class Clock;
class FileSystem;
}  // namespace platform

// Prepares the state for `state.installation_number` and returns K, the
// number of configuration inputs (`KDEDIT`, 16-bit). Shows nothing; failed
// lookups leave their defaults. Throws only when a value file that exists
// cannot be read.
std::uint16_t Priprava_instal_parametrov(InstallerState& state, platform::FileSystem& files,
                                         platform::Clock& clock, SystemConfig& config,
                                         TBKD_frm& bkd);

}  // namespace parelia
