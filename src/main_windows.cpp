// The installer program on Windows: wires the Windows services to the
// application logic. The window of the wizard is not part of this build yet:
// the wizard modes say so and end; the silent mode runs on the console.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
  platform::WindowsClock clock;
  clock.set_idle([&process] { process.run_pending_termination(); });
  TbsCorePolyglot polyglot(files);

  platform::WindowsConsoleUi console_ui;
  // A termination while a question waits for its answer answers it with No.
  console_ui.set_pump([&clock, &process, ui = &console_ui] {
    clock.process_pending();
    if (process.termination_received()) ui->cancel_question();
  });

  const std::string log_file = log_path(process);
  if (!log_file.empty()) files.create_dirs(folder_of(log_file));
  RunLog log(files, clock, log_file);
  LoggedUi ui(console_ui, log);
  std::string started = "Štart: " + process.program_path();
  for (const auto& argument : process.arguments()) started += " " + argument;
  log.write(started);

  InstallerState state;
  WizardPageBuilder pages(state, files);
  Services services{files, process, ui, clock, nullptr, &log};
  services.no_window_message = kNoWindowMessage;
  SystemConfig config(state, files, ui);
  platform::OdbcConnection database;
  TBKD_frm bkd(ui, database, config, files);
  MainWindowParts parts;
  parts.pages = &pages;
  platform::WindowsShellFolders shell_folders;
  platform::WindowsRegistry registry;
  platform::WinInetFtpClient ftp;
  platform::WinInetHttpClient http;
  platform::WindowsProgramLauncher launcher;
  parts.ftp = &ftp;
  parts.http = &http;
  parts.launcher = &launcher;
  parts.make_engine = [&](EngineHost& host) -> std::unique_ptr<ScriptEngine> {
    EngineServices engine_services{files, process, ui, clock, config, bkd, host};
    engine_services.shell_folders = &shell_folders;
    engine_services.registry = &registry;
    return std::make_unique<ScriptEngineCore>(state, engine_services);
  };
  const int status = run_installer(state, services, config, bkd, parts);
  log.write("Koniec, stav " + std::to_string(status));
  return status;
}
