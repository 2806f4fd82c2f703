// The wiring of a plan (--plan) and of a run with a report (--report): the
// recorders stand between the program and the machine, the report watches
// the run, and at the end the report is written and the plan summed up.
// Without either option every accessor hands out the real service and
// nothing is recorded.
#pragma once

#include <memory>
#include <optional>

#include "app/admin_options.h"
#include "app/run_report.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/sql.h"
#include "platform/transfer.h"
#include "platform/ui.h"
#include "recording/change_journal.h"
#include "recording/recording_files.h"
#include "recording/recording_services.h"
#include "state/installer_state.h"

namespace parelia {

class AdminRun {
 public:
  AdminRun(const AdminOptions& options, const InstallerState& state, platform::FileSystem& files,
           platform::Process& process, platform::UserInterface& ui, platform::SqlConnection& database,
           platform::Registry* registry);

  platform::FileSystem& files() { return active() ? *files_ : real_files_; }
  platform::Process& process() { return active() ? *process_ : real_process_; }
  platform::UserInterface& ui() { return active() ? *ui_ : real_ui_; }
  platform::SqlConnection& database() { return active() ? *database_ : real_database_; }
  platform::Registry* registry() { return active() ? registry_.get() : real_registry_; }
  RunObserver* observer() { return report_.get(); }

  // Writes the report and, for a plan, its last line; returns the exit
  // status (a report that could not be written turns success into 1).
  int finish(int status);

 private:
  bool active() const { return report_ != nullptr; }

  const AdminOptions& options_;
  platform::FileSystem& real_files_;
  platform::Process& real_process_;
  platform::UserInterface& real_ui_;
  platform::SqlConnection& real_database_;
  platform::Registry* real_registry_;
  ChangeJournal journal_;
  std::unique_ptr<RunReport> report_;
  std::unique_ptr<RecordingFileSystem> files_;
  std::unique_ptr<RecordingProcess> process_;
  std::unique_ptr<RecordingRegistry> registry_;
  std::unique_ptr<RecordingSqlConnection> database_;
  std::unique_ptr<ReportingUi> ui_;
};

}  // namespace parelia
