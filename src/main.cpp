// The installer program: wires the Linux services to the application logic.
#include <gtk/gtk.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/entry.h"
#include "lib/paths.h"
#include "app/run_log.h"
#include "app/usage.h"
#include "lib/tbs_core_polyglot.h"
#include "engine/script_engine_core.h"
#include "platform/linux/console_ui.h"
#include "platform/linux/curl_transfer.h"
#include "platform/linux/glib_clock.h"
#include "platform/linux/gtk_main_window.h"
#include "platform/linux/gtk_ui.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_registry.h"
#include "platform/linux/linux_shell_folders.h"
#include "platform/linux/linux_program_launch.h"
#include "platform/odbc/odbc_connection.h"
#include "wizard/wizard_page_builder.h"

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Windows need a display, and the user may ask for the terminal anyway.
bool use_windows(int* argc, char*** argv) {
  if (env("PARELIA_UI") == "console") return false;
  if (env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty()) return false;
  return gtk_init_check(argc, argv);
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
  platform::LinuxFileSystem files;
  platform::LinuxProcess process(argc, argv);
  platform::GlibClock clock;
  // Before any window: the language file of the working folder, if any.
  TbsCorePolyglot polyglot(files);

  const bool windows = use_windows(&argc, &argv);
  std::unique_ptr<platform::GtkUi> gtk_ui;
  std::unique_ptr<platform::ConsoleUi> console_ui;
  platform::UserInterface* base_ui;
  if (windows) {
    gtk_ui = std::make_unique<platform::GtkUi>();
    base_ui = gtk_ui.get();
  } else {
    console_ui = std::make_unique<platform::ConsoleUi>();
    // A termination while a question waits for its answer answers it with No.
    console_ui->set_pump([&clock, &process, ui = console_ui.get()] {
      clock.process_pending();
      if (process.termination_received()) ui->cancel_question();
    });
    base_ui = console_ui.get();
  }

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

  InstallerState state;
  WizardPageBuilder pages(state, files);
  Services services{files, process, ui, clock, nullptr, &log};
  if (windows) {
    services.make_main_window = [&]() -> std::unique_ptr<platform::MainWindow> {
      auto window = std::make_unique<platform::GtkMainWindow>();
      gtk_ui->set_parent(window->gtk_window());
      return window;
    };
  }
  SystemConfig config(state, files, ui);
  platform::OdbcConnection database;
  TBKD_frm bkd(ui, database, config, files);
  MainWindowParts parts;
  parts.pages = &pages;
  platform::LinuxShellFolders shell_folders(process, files);
  platform::LinuxRegistry registry(process, files);
  platform::CurlFtpClient ftp;
  platform::CurlHttpClient http;
  platform::LinuxProgramLauncher launcher;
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
  if (gtk_ui) gtk_ui->set_parent(nullptr);
  log.write("Koniec, stav " + std::to_string(status));
  return status;
}
