/*
 * Sets up and finishes the recording layer behind --plan and --report. With neither option the
 * constructor builds nothing, so active() is false and the accessors hand out the real services.
 * Otherwise each service is wrapped by a recorder writing into one shared journal, and the
 * interface by one that also feeds the report. In a plan the recorders get apply false and
 * on_change prints each change.
 */
#include "app/admin_run.h"

#include <cstdio>
#include <ctime>

#include "lib/profile_ini.h"

namespace parelia {

AdminRun::AdminRun(const AdminOptions& options, const InstallerState& state, platform::FileSystem& files,
                   platform::Process& process, platform::UserInterface& ui, platform::SqlConnection& database,
                   platform::Registry* registry)
    : options_(options),
      real_files_(files),
      real_process_(process),
      real_ui_(ui),
      real_database_(database),
      real_registry_(registry) {
  if (!options.plan && options.report_file.empty()) return;
  const bool apply = !options.plan;
  report_ = std::make_unique<RunReport>(journal_, options.plan, state);
  files_ = std::make_unique<RecordingFileSystem>(files, journal_, apply);
  process_ = std::make_unique<RecordingProcess>(process, journal_, apply);
  registry_ = std::make_unique<RecordingRegistry>(registry, journal_, apply);
  database_ = std::make_unique<RecordingSqlConnection>(database, journal_, apply);
  ui_ = std::make_unique<ReportingUi>(ui, *report_, journal_, options.plan);
  if (options.plan) {
    // Each change is one line, prefixed "family: " when it has a family; the flush lets the lines
    // show while the run goes on.
    journal_.on_change = [](const Change& change) {
      const std::string family = change.family.empty() ? "" : change.family + ": ";
      std::printf("%s%s\n", family.c_str(), describe_change(change).c_str());
      std::fflush(stdout);
    };
  }
}

int AdminRun::finish(int status) {
  if (!active()) return status;
  if (options_.plan) {
    std::printf("plan: %zu steps, %zu files written, %zu deleted; the run would end %s\n", journal_.changes().size(),
                journal_.files_written(), journal_.files_deleted(),
                status == 0 ? "on the success page" : status == 1 ? "on the error page" : "before it started");
    std::fflush(stdout);
  }
  if (options_.report_file.empty()) return status;
  // The report's mode is rest[0] only when it parses as 0 to 255: "111" gives 111, while "abc" or
  // "300" gives -1.
  int command_mode = -1;
  if (!options_.rest.empty()) {
    const auto given = parse_profile_integer(options_.rest[0]);
    if (given && *given >= 0 && *given <= 255) command_mode = *given;
  }
  const std::string report = report_->json(status, command_mode, std::time(nullptr));
  // Written through the real file system, so the report itself is never journaled.
  if (!real_files_.write_file(options_.report_file, report)) {
    std::fprintf(stderr, "instalator: the report %s could not be written\n", options_.report_file.c_str());
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace parelia
