// The online update wired to doubles: a test folder, the UI, clock, process
// and transfer doubles, the real database service on the ODBC backend, and
// the update run itself. Test rigs derive from it and add what they need.
#pragma once

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "platform/odbc/odbc_connection.h"
#include "state/installer_state.h"
#include "support/fake_process.h"
#include "support/fake_transfer.h"
#include "support/fake_ui.h"
#include "support/fake_update_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "update/online_update_run.h"
#include "update/update_transfer.h"

namespace parelia::testing {

struct UpdateParts {
  TempDir dir;
  TestFiles files{dir / "tmp/"};
  FakeUi ui;
  InstantClock clock;
  FakeProcess process;
  InstallerState state;
  platform::OdbcConnection sql;
  SystemConfig config{state, files, ui};
  TBKD_frm bkd{ui, sql, config, files};
  FakeUpdateWindow window{state, files, ui, dir / "tmp/"};
  FakeFtp ftp;
  FakeHttp http;
  FakeLauncher launcher;
  UpdateTransfer transfer{state, files, ui, clock, ftp, http, window, {"ftp.test", "http://test/update/"}};
  OnlineUpdateRun update{state, {files, ui, process, launcher, config, bkd, transfer, window}};
};

}  // namespace parelia::testing
