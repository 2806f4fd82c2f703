// The update record that a module-started online update leaves behind: the
// row of table UPDATES that the business system watches.
#pragma once

#include <cstdint>

#include "state/installer_state.h"
#include "config/ini_config.h"
#include "db/bkd_frm.h"

namespace parelia {

// Outcomes of an update as column TYP_PARAM records them.
inline constexpr int kUpdateInstalled = 2;
inline constexpr int kUpdateFailed = 3;

// Marks update `state.update_id` in the system database (DATABAZY/SQLK +
// DATABAZY/BDS, application login) with `outcome` and sets `update_id` to 0,
// so that the row is marked once only. Does nothing for id 0 or without the
// configuration keys. Throws platform::SqlError when the server cannot be
// reached or refuses; `update_id` then keeps its value.
void Oznac_update(InstallerState& state, SystemConfig& config, TBKD_frm& bkd, int outcome);

// Close-time work of modes 22 and 23: an update not marked yet is marked as
// failed. Does nothing in other modes or for id 0. Never throws; a failure
// does not keep the window from closing.
void Oznac_update_pri_zatvoreni(InstallerState& state, SystemConfig& config, TBKD_frm& bkd);

}  // namespace parelia
