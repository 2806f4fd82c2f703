// Everything a script run needs, built from doubles around a temporary
// folder: the definition file is <dir>/prog/instalator.INI, the installation
// folder <dir>/install/, the temporary folder <dir>/tmp/.
#pragma once

#include <memory>
#include <string>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "engine/script_run.h"
#include "lib/ini_file.h"
#include "support/fake_engine_host.h"
#include "support/core_doubles.h"
#include "support/fake_process.h"
#include "support/fake_sql.h"
#include "support/fake_ui.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia::testing {

struct EngineHarness : CoreDoubles {
  FakeEngineHost host;
  EngineServices services{files, process, ui, clock, config, bkd, host};

  EngineHarness() {
    dir.write("tmp/.keep", "");
    host.state = &state;
    host.system_dir = dir / "tmp/system/";
    state.installer_dir = dir / "prog/";
    state.definition_file_path = dir / "prog/instalator.INI";
    state.install_path = dir / "install/";
    state.installation_number = 1;
    state.application_mode = 111;
  }

  // Writes the definition file.
  void definition(const std::string& text) { dir.write("prog/instalator.INI", text); }

  // A reader on the definition file and a run on it, positioned on `section`.
  struct Run {
    Run(EngineHarness& h, const std::string& section, bool detailed)
        : script(h.files, h.state.definition_file_path),
          run(h.state, h.services, script, h.state.installer_dir, detailed) {
      run.set_section(section);
    }
    IniFile script;
    ScriptRun run;
  };
  std::unique_ptr<Run> make_run(const std::string& section = "INSTAL_1", bool detailed = true) {
    return std::make_unique<Run>(*this, section, detailed);
  }
};

}  // namespace parelia::testing
