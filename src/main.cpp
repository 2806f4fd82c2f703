// The installer program: wires the Linux services to the application logic.
// The window's toolkit lives in a module of its own, loaded only when the
// program is to show windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/admin_options.h"
#include "app/admin_run.h"
#include "app/definition_check_run.h"
#include "app/entry.h"
#include "lib/paths.h"
#include "app/run_log.h"
#include "app/usage.h"
#include "lib/tbs_core_polyglot.h"
#include "engine/script_engine_core.h"
#include "platform/linux/console_ui.h"
#include "platform/linux/curl_transfer.h"
#include "platform/linux/glib_clock.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_registry.h"
#include "platform/linux/linux_shell_folders.h"
#include "platform/linux/linux_program_launch.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/linux/window_module.h"
#include "wizard/wizard_page_builder.h"

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Windows need a display and the window module, and the user may ask for
// the terminal anyway. Without them the program runs on the terminal, where
// the wizard modes say that they need a window. `problem` tells the log why
// a display was there but no window could be had.
std::unique_ptr<parelia::platform::WindowModule> open_windows(int* argc, char*** argv, std::string& problem) {
  if (env("PARELIA_UI") == "console") return nullptr;
  if (env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty()) return nullptr;
  auto module = parelia::platform::load_window_module(problem);
  if (module && !module->open_display(argc, argv)) return nullptr;
  return module;
}

std::string log_path() {
  if (!env("PARELIA_LOG").empty()) return env("PARELIA_LOG");
  std::string state_home = env("XDG_STATE_HOME");
  if (state_home.empty()) {
    if (env("HOME").empty()) return {};
    state_home = env("HOME") + "/.local/state";
  }
  return state_home + "/parelia/instalator.log";
}

// The log tells what was installed where and with which logins: it is the
// user's alone. A log left readable by an older run is closed down too.
void make_log_private(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    ::fchmod(fd, st.st_mode & 0700);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace parelia;
  if (auto answer = usage_answer(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  const AdminOptions admin = parse_admin_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!admin.error.empty()) {
    std::fprintf(stderr, "instalator: %s\n", admin.error.c_str());
    return 2;
  }
  // The rest of the program sees the command line without those options.
  std::vector<char*> kept_argv{argv[0]};
  for (const auto& argument : admin.rest) kept_argv.push_back(const_cast<char*>(argument.c_str()));
  kept_argv.push_back(nullptr);
  argc = static_cast<int>(kept_argv.size()) - 1;
  argv = kept_argv.data();
  platform::LinuxFileSystem files;
  platform::LinuxProcess process(argc, argv);
  platform::GlibClock clock;
  // Before any window: the language file of the working folder, if any.
  TbsCorePolyglot polyglot(files);

  // A check and a plan never open a window.
  std::string window_problem;
  std::unique_ptr<platform::WindowModule> window_module;
  if (!admin.check && !admin.plan) window_module = open_windows(&argc, &argv, window_problem);
  const bool windows = window_module != nullptr;
  std::unique_ptr<platform::ConsoleUi> console_ui;
  platform::UserInterface* base_ui;
  if (windows) {
    base_ui = &window_module->ui();
  } else {
    console_ui = std::make_unique<platform::ConsoleUi>();
    // A termination while a question waits for its answer answers it with No.
    console_ui->set_pump([&clock, &process, ui = console_ui.get()] {
      clock.process_pending();
      if (process.termination_received()) ui->cancel_question();
    });
    base_ui = console_ui.get();
  }

  platform::OdbcConnection database;
  platform::CurlFtpClient ftp;
  platform::CurlHttpClient http;
  // The check changes nothing, the log included.
  if (admin.check) return run_definition_check(admin, files, process, *base_ui, clock, database, ftp, http);

  const std::string log_file = log_path();
  if (!log_file.empty()) {
    files.create_dirs(folder_of(log_file));
    make_log_private(log_file);
  }
  RunLog log(files, clock, log_file);
  LoggedUi ui(*base_ui, log);
  // Each name once: the same path is looked up many times in a run.
  std::set<std::string> ambiguous_names;
  files.on_ambiguous_name = [&log, &ambiguous_names](const std::string& asked, const std::string& taken) {
    if (ambiguous_names.insert(asked).second) log.write("Nejednoznačný názov " + asked + ", použije sa " + taken);
  };
  // The arguments show how the program was started (a replacement passes 23).
  std::string started = "Štart: " + process.program_path();
  for (const auto& argument : process.arguments()) started += " " + argument;
  log.write(started);
  if (!window_problem.empty()) log.write("Okno nie je k dispozícii: " + window_problem);

  platform::LinuxShellFolders shell_folders(process, files);
  platform::LinuxRegistry registry(process, files);

  // A plan and a run with a report see the machine through recorders.
  InstallerState state;
  AdminRun recorded(admin, state, files, process, ui, database, &registry);
  platform::FileSystem& run_files = recorded.files();
  platform::UserInterface& run_ui = recorded.ui();
  WizardPageBuilder pages(state, run_files);
  Services services{run_files, process, run_ui, clock, nullptr, &log};
  if (windows) {
    services.make_main_window = [&]() -> std::unique_ptr<platform::MainWindow> {
      return window_module->make_main_window();
    };
  }
  SystemConfig config(state, run_files, run_ui);
  TBKD_frm bkd(run_ui, recorded.database(), config, run_files);
  MainWindowParts parts;
  parts.pages = &pages;
  platform::LinuxProgramLauncher launcher;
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
  if (window_module) window_module->forget_main_window();
  log.write("Koniec, stav " + std::to_string(status));
  return status;
}
