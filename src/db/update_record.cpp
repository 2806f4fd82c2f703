#include "db/update_record.h"

#include <string>

namespace parelia {

void Oznac_update(InstallerState& state, SystemConfig& config, TBKD_frm& bkd, int outcome) {
  if (state.update_id <= 0) return;
  std::string prefix, system_db;
  config.Citaj_IniConfig("DATABAZY", "SQLK", prefix);
  config.Citaj_IniConfig("DATABAZY", "BDS", system_db);
  if (prefix.empty() || system_db.empty()) return;
  bkd.connect(prefix, system_db, kApplicationLogin, kApplicationLogin);
  bkd.execute("UPDATE UPDATES SET TYP_PARAM = " + std::to_string(outcome) +
              " WHERE ID_UPDATE = " + std::to_string(state.update_id));
  // Marked: closing the window afterwards leaves the row alone.
  state.update_id = 0;
}

void Oznac_update_pri_zatvoreni(InstallerState& state, SystemConfig& config, TBKD_frm& bkd) {
  if (state.application_mode != 22 && state.application_mode != 23) return;
  try {
    Oznac_update(state, config, bkd, kUpdateFailed);
  } catch (const std::exception&) {
    // The window closes all the same; the record stays open for the next run.
  }
  bkd.ADOConnection1.Close();
}

}  // namespace parelia
