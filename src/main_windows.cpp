// The installer program on Windows: wires the Windows services to the
// application logic. The window of the wizard is not part of this build yet:
// the wizard modes say so and end; the silent mode runs on the console.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/admin_options.h"
#include "app/admin_run.h"
#include "app/definition_check_run.h"
#include "app/entry.h"
#include "app/run_log.h"
#include "app/usage.h"
#include "engine/script_engine_core.h"
#include "lib/paths.h"
#include "lib/tbs_core_polyglot.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_console_ui.h"
#include "platform/windows/windows_files.h"
#include "platform/windows/windows_process.h"
#include "platform/windows/windows_program_launch.h"
#include "platform/windows/windows_registry.h"
#include "platform/windows/windows_shell_folders.h"
#include "platform/windows/wininet_transfer.h"
#include "wizard/wizard_page_builder.h"

namespace {

constexpr const char* kNoWindowMessage =
    "Okno sprievodcu inštaláciou nie je v tejto verzii pre Windows k dispozícii. Nainštalujte bez okna v "
    "tichom režime (mód 111).";

// $PARELIA_LOG, else "%LOCALAPPDATA%\Parelia\instalator.log".
std::string log_path(parelia::platform::Process& process) {
  if (auto log = process.environment("PARELIA_LOG"); log && !log->empty()) return *log;
  auto local = process.environment("LOCALAPPDATA");
  if (!local || local->empty()) return {};
  return *local + "\\Parelia\\instalator.log";
}

}  // namespace

int main() {
  using namespace parelia;
  platform::attach_parent_console();
  platform::WindowsProcess process;
  platform::WindowsFileSystem files;
  if (auto answer = usage_answer(process.arguments())) {
    platform::WindowsConsoleUi console;
    console.print_text(*answer);
    return 0;
  }
  const AdminOptions admin = parse_admin_options(process.arguments());
  if (!admin.error.empty()) {
    platform::WindowsConsoleUi console;
    console.print_error("instalator: " + admin.error + "\r\n");
    return 2;
  }
  // The rest of the program sees the command line without those options.
  process.keep_arguments(admin.rest);
  platform::WindowsClock clock;
  clock.set_idle([&process] { process.run_pending_termination(); });
  TbsCorePolyglot polyglot(files);

  platform::WindowsConsoleUi console_ui;
  // A termination while a question waits for its answer answers it with No.
  console_ui.set_pump([&clock, &process, ui = &console_ui] {
    clock.process_pending();
    if (process.termination_received()) ui->cancel_question();
  });

  platform::OdbcConnection database;
  platform::WinInetFtpClient ftp;
  platform::WinInetHttpClient http;
  // The check changes nothing, the log included.
  if (admin.check) return run_definition_check(admin, files, process, console_ui, clock, database, ftp, http);

  const std::string log_file = log_path(process);
  if (!log_file.empty()) files.create_dirs(folder_of(log_file));
  RunLog log(files, clock, log_file);
  LoggedUi ui(console_ui, log);
  std::string started = "Štart: " + process.program_path();
  for (const auto& argument : process.arguments()) started += " " + argument;
  log.write(started);

  platform::WindowsShellFolders shell_folders;
  platform::WindowsRegistry registry;

  // A plan and a run with a report see the machine through recorders.
  InstallerState state;
  AdminRun recorded(admin, state, files, process, ui, database, &registry);
  platform::FileSystem& run_files = recorded.files();
  platform::UserInterface& run_ui = recorded.ui();
  WizardPageBuilder pages(state, run_files);
  Services services{run_files, process, run_ui, clock, nullptr, &log};
  services.no_window_message = kNoWindowMessage;
  SystemConfig config(state, run_files, run_ui);
  TBKD_frm bkd(run_ui, recorded.database(), config, run_files);
  MainWindowParts parts;
  parts.pages = &pages;
  platform::WindowsProgramLauncher launcher;
  parts.ftp = &ftp;
  parts.http = &http;
  parts.launcher = &launcher;
  parts.make_engine = [&](EngineHost& host) -> std::unique_ptr<ScriptEngine> {
    EngineServices engine_services{run_files, recorded.process(), run_ui, clock, config, bkd, host};
    engine_services.shell_folders = &shell_folders;
    engine_services.registry = recorded.registry();
    engine_services.observer = recorded.observer();
    return std::make_unique<ScriptEngineCore>(state, engine_services);
  };
  const int status = recorded.finish(run_installer(state, services, config, bkd, parts));
  log.write("Koniec, stav " + std::to_string(status));
  return status;
}
