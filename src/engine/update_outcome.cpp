#include "engine/update_outcome.h"

#include <exception>
#include <string>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "db/update_record.h"
#include "engine/script_run.h"
#include "lib/dates.h"
#include "platform/clock.h"

namespace parelia {

void record_update_outcome(ScriptRun& run) {
  InstallerState& state = run.state();
  EngineServices& services = run.services();
  // An update whose version could not be recorded would be offered again
  // as if it had never been installed: the row says it failed. The date
  // without its version would say nothing, so it is not written then.
  if (!run.failed() &&
      !(services.config.Edituj_IniConfig("UPDATE", "FTP_VERZIA", std::to_string(state.manifest_version)) &&
        services.config.Edituj_IniConfig("UPDATE", "FTP_DATUM", short_date(services.clock.unix_time()))))
    run.set_failed();
  try {
    Oznac_update(state, services.config, services.bkd,
                 run.failed() ? kUpdateFailed : kUpdateInstalled);
  } catch (const std::exception&) {
    // The row keeps waiting (closing the window marks it as failed), and the
    // run does not end on the success page with its update unrecorded.
    run.set_failed();
  }
  services.bkd.ADOConnection1.Close();
}

}  // namespace parelia
