#include "engine/update_outcome.h"

#include "engine/script_run.h"

namespace parelia {

void record_update_outcome(ScriptRun& run) {
  // Placeholder: the database work of the update record (the UPDATES row,
  // FTP_VERZIA and FTP_DATUM) comes with the database steps; until then a
  // run of an online update records nothing here.
  (void)run;
}

}  // namespace parelia
