#include "db/update_record.h"

namespace parelia {

void Oznac_update_pri_zatvoreni(InstallerState&, SystemConfig&, TBKD_frm&) {
  // The database work is added together with the database service.
}

}  // namespace parelia
