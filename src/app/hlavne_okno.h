// The main window: hosts the wizard, owns the installer state's workspace,
// and handles creation, start-up, showing, help, closing and destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "state/installer_state.h"
#include "app/services.h"
#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "engine/engine_host.h"
#include "engine/script_engine.h"
#include "lib/unzip.h"
#include "platform/program_launch.h"
#include "platform/transfer.h"
#include "platform/window.h"
#include "update/online_update.h"
#include "update/online_update_run.h"
#include "update/transfer_client.h"
#include "update/update_transfer.h"
#include "update/update_window.h"
#include "wizard/page_builder.h"
#include "wizard/wizard_host.h"
#include "wizard/wizard_navigation.h"

namespace parelia {

// The collaborators of the main window that later parts of the program
// provide. Every pointer may be null where the part is not needed.
struct MainWindowParts {
  PageBuilder* pages = nullptr;
  ScriptEngine* engine = nullptr;
  TransferClient* transfer = nullptr;
  // Builds the script engine on the window that shows its progress; used
  // when `engine` is null.
  std::function<std::unique_ptr<ScriptEngine>(EngineHost&)> make_engine = nullptr;
  OnlineUpdate* update = nullptr;
  // The platform services of the online update; with all three the window
  // builds its transfers (the `transfer` above unless one is given) and
  // its online update (the `update` above unless one is given).
  platform::FtpClient* ftp = nullptr;
  platform::HttpClient* http = nullptr;
  platform::ProgramLauncher* launcher = nullptr;
};

class THlavne_okno : public platform::MainWindowEvents,
                     public EngineHost,
                     public WizardHost,
                     public UpdateWindow {
 public:
  // `window` may be null: then nothing is shown (silent run, console).
  THlavne_okno(InstallerState& state, Services& services, SystemConfig& config, TBKD_frm& bkd,
               std::unique_ptr<platform::MainWindow> window, MainWindowParts parts);
  ~THlavne_okno() override;
  THlavne_okno(const THlavne_okno&) = delete;
  THlavne_okno& operator=(const THlavne_okno&) = delete;

  // The ZIP extractor of the window (overwrite off).
  TUnZip UnZip1;

  InstallerState& state() { return state_; }
  platform::MainWindow* window() { return window_.get(); }
  SystemConfig& config() { return config_; }
  Services& services() { return services_; }
  // The online update without a window: the progress page becomes the
  // terminal's progress bar and no page file is written.
  void set_console_progress(bool on) { console_progress_ = on; }

  // Creation: resets the wizard flags.
  void FormCreate();
  // Start-up initialisation. Returns true when the program may show the
  // wizard or run silently; false after every message was shown, with
  // application_mode 255 where a failure set it.
  bool Inicializacia();
  // Showing (interactive modes): caption, front, welcome page.
  void FormShow();
  // Close request. `ask` is false when the close was already decided (a
  // termination signal). Returns true when the window may close.
  bool FormCloseQuery(bool ask = true);
  // Destruction: frees the INI objects and cleans the workspace.
  void FormDestroy();
  // The help request: opens the help document when it exists.
  void WMSysCommand_help();
  // The silent run of mode 111: prepares the chosen installation's
  // parameters as the wizard does, then runs the script engine. Returns
  // true when the run ended on the success page; false when there is no
  // engine or the run failed; true for other modes.
  bool Tichy_Rezim(std::uint8_t mode);
  // Lets the next `count` navigations through and shows `path`.
  void Otvor_Stranku(const std::string& path, std::uint8_t count);

  // The script engine of the window (null when the program has none).
  ScriptEngine* engine() { return parts_.engine; }
  // True while the script engine runs; wizard presses wait for its end.
  bool run_in_progress() const { return run_in_progress_; }

  // EngineHost
  // Shows page `page` (0 redraws the current page). In silent mode only
  // the page number changes: no page is written.
  void Nastav_Okno(std::uint8_t page) override;
  // A progress line: `text` replaces the progress text, the progress page
  // is shown and the window pumps messages for 1500 ms (without a window,
  // on the console, messages are handled once and the run goes on).
  void progress_line(const std::string& text) override;
  // The window's bar in percent; on a terminal, the line of the console.
  void set_progress_bar(std::uint32_t position, std::uint32_t maximum, bool visible) override;
  // A close request during a run waits for its end.
  void run_begins() override;
  void run_ends() override;

  // Not numbered: the temporary folder with its trailing separator.
  // Numbered: a fresh package folder without the trailing separator, or
  // empty when none could be made.
  std::string GetTempDir(bool numbered) override;
  // The platform's system folder with a trailing separator.
  std::string GetWindowsSystemDir() override;

  bool Otvor_IniConfig(const std::string& config_path, const std::string& install_path) {
    return config_.Otvor_IniConfig(config_path, install_path);
  }
  bool Citaj_IniConfig(const std::string& section, const std::string& key, std::string& value) {
    return config_.Citaj_IniConfig(section, key, value);
  }
  bool Edituj_IniConfig(const std::string& section, const std::string& key, const std::string& value) {
    return config_.Edituj_IniConfig(section, key, value);
  }

  // Unpacks package `archive` into `folder` by its list "first" with UnZip1.
  // Returns true when the folder then holds the list and every listed file.
  bool Rozbal_subory(const std::string& folder, const std::string& archive) override;

  // UpdateWindow (besides Nastav_Okno, GetTempDir, Rozbal_subory and
  // wait_with_messages): the close after a self-replacement.
  void close_window() override;
  // The online update the navigation starts; null without its services.
  OnlineUpdate* online_update() { return online_update_.get(); }
  UpdateTransfer* update_transfer() { return update_transfer_.get(); }

  // A termination signal: the close is accepted without the question, the
  // close-time work runs and the window (if shown) closes.
  void request_termination();
  bool termination_requested() const { return termination_requested_; }

  // platform::MainWindowEvents, called by the window system: an error is
  // shown, never passed back to it.
  bool on_close_request() override;
  void on_help_request() override;
  void on_before_navigate(const std::string& url, const std::string& post_data, bool& cancel) override {
    navigation_.P_WBRSBeforeNavigate2(url, post_data, cancel);
  }
  void on_form_submitted(const std::string& url, const std::string& post_data) override {
    navigation_.form_submitted(url, post_data);
  }

  // WizardHost
  void repaint() override;
  void close_main_window() override;
  std::uint16_t Priprava_instal_parametrov() override;
  void open_help() override { WMSysCommand_help(); }
  void wait_with_messages(std::uint64_t ms) override;
  void message(const std::string& text) override;
  void log(const std::string& text) override;
  void run_when_idle(std::function<void()> task) override;

  // The wizard's navigation behind the browser's before-navigate hook.
  WizardNavigation& navigation() { return navigation_; }

 private:
  // The script engine, when the program gives a way to build one.
  std::unique_ptr<ScriptEngine> make_own_engine();
  // The online update's parts, when the platform services for them are given.
  std::unique_ptr<UpdateTransfer> make_update_transfer();
  std::unique_ptr<OnlineUpdateRun> make_online_update();
  // Start-up failure: message (unless empty), mode 255, false.
  bool fail_start(const std::string& message);
  bool build_installations_list();
  void show_console_progress();
  void read_presentation_keys();

  InstallerState& state_;
  Services& services_;
  TBKD_frm& bkd_;
  std::unique_ptr<platform::MainWindow> window_;
  MainWindowParts parts_;
  SystemConfig& config_;
  // Built before the navigation, which starts the engine and the online update.
  std::unique_ptr<ScriptEngine> own_engine_;
  std::unique_ptr<UpdateTransfer> update_transfer_;
  std::unique_ptr<OnlineUpdateRun> online_update_;
  WizardNavigation navigation_;
  bool close_work_done_ = false;
  bool termination_requested_ = false;
  bool run_in_progress_ = false;
  bool close_pending_ = false;   // a close request arrived during a run
  int progress_percent_ = 0;
  bool console_progress_ = false;
};

}  // namespace parelia
