// The update record that a module-started online update leaves behind.
#pragma once

#include "state/installer_state.h"
#include "config/ini_config.h"
#include "db/bkd_frm.h"

namespace parelia {

// Close-time work of modes 22 and 23: marks update `state.update_id` in the
// system database as handled. Does nothing in other modes or for id 0.
// Never throws; a failure does not keep the window from closing.
void Oznac_update_pri_zatvoreni(InstallerState& state, SystemConfig& config, TBKD_frm& bkd);

}  // namespace parelia
