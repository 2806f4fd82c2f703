// The script engine: runs the script of the chosen installation section by
// section through the seventeen step families, with the progress bar, the
// progress line, the failure flag and the result page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/script_engine.h"
#include "engine/script_run.h"
#include "engine/step_family.h"
#include "state/installer_state.h"

namespace parelia {

class ScriptEngineCore : public ScriptEngine {
 public:
  using FamilyTable = std::function<std::vector<std::unique_ptr<StepFamily>>()>;

  // `families` makes the family table of a run (the real one by default;
  // tests give doubles).
  ScriptEngineCore(InstallerState& state, EngineServices services, FamilyTable families = {});

  // Runs the script and leaves the error page (6) or the success page (7)
  // on the screen. Returns true for the success page. Only errors of the
  // final processing reach the caller.
  bool Instaluj(const std::string& source_dir, bool detailed) override;

 private:
  // Steps 3 to 10 of a run: everything between the first progress line and
  // the final processing. Any error raised inside sets the failure flag.
  void run_script(ScriptRun& run);
  // The script sections of the installation: its own section, or its
  // sub-installations when it names any.
  std::vector<std::string> script_sections(IniFile& script) const;
  // Runs the families of every section; false when the run must stop.
  bool execute(ScriptRun& run, const std::vector<std::string>& sections,
               std::vector<std::unique_ptr<StepFamily>>& families);
  // The installation's version into the configuration file.
  void record_version(ScriptRun& run, IniFile& script);
  void final_processing(ScriptRun& run);

  InstallerState& state_;
  EngineServices services_;
  FamilyTable families_;
};

}  // namespace parelia
