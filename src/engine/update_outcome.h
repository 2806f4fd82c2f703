// The update record written at the end of a run started by the online
// update (application modes 22 and 23): the system database learns whether
// the update succeeded, and the configuration file records the installed
// update version.
#pragma once

namespace parelia {

class ScriptRun;

// Called once by the engine's final processing in modes 22 and 23, after
// the run and before the result page, with the failure flag as the run left
// it. Errors it raises reach the caller of the engine.
void record_update_outcome(ScriptRun& run);

}  // namespace parelia
