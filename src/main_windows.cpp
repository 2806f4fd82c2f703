// The installer program on Windows: wires the Windows services to the
// application logic. The wizard runs in the desktop's windows; the silent
// mode, started from a command prompt or a script, talks to its console.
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
#include "platform/windows/windows_chosen_ui.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_console_ui.h"
#include "platform/windows/windows_files.h"
#include "platform/windows/windows_main_window.h"
#include "platform/windows/windows_process.h"
#include "platform/windows/windows_program_launch.h"
#include "platform/windows/windows_registry.h"
#include "platform/windows/windows_shell_folders.h"
#include "platform/windows/windows_ui.h"
#include "platform/windows/wininet_transfer.h"
#include "wizard/wizard_page_builder.h"

namespace {

constexpr const char* kNoBrowserMessage =
    "Okno sprievodcu inštaláciou sa nepodarilo otvoriť, lebo v systéme chýba ovládací prvok webového "
    "prehliadača. Nainštalujte bez okna v tichom režime (mód 111).";

// The desktop's windows, unless the user asks for the console or there is
// no desktop (a service, or Wine without a display).
std::unique_ptr<parelia::platform::WindowsUi> open_windows(parelia::platform::Process& process) {
  if (auto choice = process.environment("PARELIA_UI"); choice && *choice == "console") return nullptr;
  return parelia::platform::WindowsUi::create();
}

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
  const bool has_console = platform::attach_parent_console();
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

  // A check and a plan never open a window.
  std::unique_ptr<platform::WindowsUi> window_ui;
  if (!admin.check && !admin.plan) window_ui = open_windows(process);
  // The silent mode keeps to the console it was started from, also for the
  // messages of a stop (mode 255) that follows it.
  InstallerState state;
  bool silent = !process.arguments().empty() && process.arguments().front() == "111";
  platform::ChosenUi chosen_ui(window_ui.get(), console_ui, [&] {
    silent = silent || (state.application_mode > 100 && state.application_mode != 255);
    return has_console && silent;
  });

  platform::OdbcConnection database;
  platform::WinInetFtpClient ftp;
  platform::WinInetHttpClient http;
  // The check changes nothing, the log included.
  if (admin.check) return run_definition_check(admin, files, process, console_ui, clock, database, ftp, http);

  const std::string log_file = log_path(process);
  if (!log_file.empty()) files.create_dirs(folder_of(log_file));
  RunLog log(files, clock, log_file);
  LoggedUi ui(chosen_ui, log);
  std::string started = "Štart: " + process.program_path();
  for (const auto& argument : process.arguments()) started += " " + argument;
  log.write(started);

  platform::WindowsShellFolders shell_folders;
  platform::WindowsRegistry registry;

  // A plan and a run with a report see the machine through recorders.
  AdminRun recorded(admin, state, files, process, ui, database, &registry);
  platform::FileSystem& run_files = recorded.files();
  platform::UserInterface& run_ui = recorded.ui();
  WizardPageBuilder pages(state, run_files);
  Services services{run_files, process, run_ui, clock, nullptr, &log};
  if (window_ui) {
    services.make_main_window = [&]() -> std::unique_ptr<platform::MainWindow> {
      std::string problem;
      auto window = platform::WindowsMainWindow::create(clock, problem);
      if (!window) {
        log.write("Okno nie je k dispozícii: " + problem);
        services.no_window_message = kNoBrowserMessage;
        return nullptr;
      }
      window_ui->set_owner(window->handle());
      return window;
    };
  }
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
  if (window_ui) window_ui->set_owner(nullptr);
  log.write("Koniec, stav " + std::to_string(status));
  return status;
}
