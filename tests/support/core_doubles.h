// The services below the main window, built from doubles around a temporary
// folder (<dir>/tmp/ is the temporary folder): process, UI, clock, SQL, the
// installer state, the system configuration and the database service.
#pragma once

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "state/installer_state.h"
#include "support/fake_process.h"
#include "support/fake_sql.h"
#include "support/fake_ui.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia::testing {

struct CoreDoubles {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeProcess process;
  FakeUi ui;
  InstantClock clock;
  FakeSql sql;
  InstallerState state;
  SystemConfig config{state, files, ui};
  TBKD_frm bkd{ui, sql, config, files};
};

}  // namespace parelia::testing
