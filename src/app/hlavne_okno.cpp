/*
 * Implements the main window's life cycle and its roles as engine host, wizard host and update
 * window. The constructor builds the optional own script engine, update transfer and online update
 * before the navigation that starts them. run_begins and run_ends bracket an engine run: close
 * requests and termination signals during it only set close_pending_, and run_ends carries them
 * out. Pages are shown through Nastav_Okno, which writes a page file only in interactive modes and
 * mode 255.
 */
#include "app/hlavne_okno.h"

#include <algorithm>

#include "lib/callback_guard.h"
#include "lib/paths.h"
#include "app/workspace.h"
#include "db/update_record.h"
#include "app/run_log.h"
#include "lib/ini_file.h"
#include "update/package_unpack.h"
#include "wizard/installation_parameters.h"

namespace parelia {

// Initialisation follows declaration order: parts_ and config_ are set before the make_ helpers
// read them, and navigation_ comes last so it gets the built engine and update; a part given in
// parts wins over the window's own.
THlavne_okno::THlavne_okno(InstallerState& state, Services& services, SystemConfig& config, TBKD_frm& bkd,
                           std::unique_ptr<platform::MainWindow> window, MainWindowParts parts)
    : UnZip1(services.files, services.ui),
      state_(state),
      services_(services),
      bkd_(bkd),
      window_(std::move(window)),
      parts_(parts),
      config_(config),
      own_engine_(make_own_engine()),
      update_transfer_(make_update_transfer()),
      online_update_(make_online_update()),
      navigation_(state, *this, services.files, parts.engine ? parts.engine : own_engine_.get(),
                  parts.update ? parts.update : online_update_.get()) {
  if (window_) {
    window_->set_events(this);
    window_->set_caption("Inštalátor");
  }
  // The hook captures this, which is why the destructor clears it.
  bkd_.progress_line = [this](const std::string& text) { progress_line(text); };
  // From here on, parts_.engine and parts_.transfer point to the owned objects when none were
  // given, so engine(), Tichy_Rezim and FormCloseQuery use them.
  if (own_engine_) parts_.engine = own_engine_.get();
  if (!parts_.transfer) parts_.transfer = update_transfer_.get();
  FormCreate();
}

std::unique_ptr<ScriptEngine> THlavne_okno::make_own_engine() {
  if (parts_.engine || !parts_.make_engine) return nullptr;
  return parts_.make_engine(*this);
}

std::unique_ptr<UpdateTransfer> THlavne_okno::make_update_transfer() {
  // All three platform services are needed; without any one of them, both the transfer and the
  // online update stay null.
  if (!parts_.ftp || !parts_.http || !parts_.launcher) return nullptr;
  return std::make_unique<UpdateTransfer>(state_, services_.files, services_.ui, services_.clock, *parts_.ftp,
                                          *parts_.http, *this, update_endpoints(services_.process));
}

std::unique_ptr<OnlineUpdateRun> THlavne_okno::make_online_update() {
  if (!update_transfer_) return nullptr;
  return std::make_unique<OnlineUpdateRun>(
      state_, OnlineUpdateRun::Parts{services_.files, services_.ui, services_.process, *parts_.launcher, config_,
                                     bkd_, *update_transfer_, *this});
}

THlavne_okno::~THlavne_okno() {
  // The database service outlives the window: it must not call back into it.
  bkd_.progress_line = nullptr;
}

void THlavne_okno::FormCreate() {
  state_.config_file_open = false;
  state_.system_version = 0;
  state_.current_page = 0;
  state_.show_install_path = 0;
  state_.show_sql = 0;
  state_.show_server_path = 0;
  state_.show_config_path = 0;
  state_.show_listing_file = 0;
  state_.detailed_log = false;
}

void THlavne_okno::FormShow() {
  services_.ui.set_application_title(state_.window_title);
  if (window_) {
    window_->set_caption(state_.window_title + " ver.:" + std::to_string(kInstallerVersion));
    window_->show();
    window_->bring_to_front();
  }
  // Mode 23 swaps the description for a fixed text before the welcome page is written.
  if (state_.application_mode == 23)
    state_.software_description = "Inštalačný modul bol úspešne aktualizovaný";
  Nastav_Okno(1);
  if (window_) window_->bring_to_front();
}

void THlavne_okno::Nastav_Okno(std::uint8_t page) {
  // Page 0 keeps current_page, so Nastav_Okno(0) just redraws it.
  if (page != 0) state_.current_page = page;
  // The silent run writes no page. Mode 255 (stop) is no silent run: the
  // wizard that ends shows how it ended.
  if (state_.application_mode > 100 && state_.application_mode != 255) return;
  // Without a page builder, or with an empty path from it, no page is loaded, but the window still
  // repaints.
  const std::string shown = parts_.pages ? parts_.pages->write_page(state_.current_page) : std::string{};
  if (!shown.empty()) Otvor_Stranku(shown, 3);
  if (window_) window_->repaint();
}

void THlavne_okno::Otvor_Stranku(const std::string& path, std::uint8_t count) {
  // The frameset and its two frames each pass the navigation hook once.
  state_.pending_navigations = count;
  if (window_) window_->load_page(services_.files.native_path(path));
}

// Order per line: log, progress text, page 5, the console bar during a run, then a 1500 ms
// message-pumping wait.
void THlavne_okno::progress_line(const std::string& text) {
  if (services_.log) services_.log->write(text);
  state_.progress_text = text;
  Nastav_Okno(5);
  if (!window_ && run_in_progress_) services_.ui.show_progress(progress_percent_, text);
  parelia::wait_with_messages(services_.clock, 1500);
}

void THlavne_okno::close_window() {
  if (window_)
    window_->close();
  else
    FormCloseQuery(false);
}

void THlavne_okno::set_progress_bar(std::uint32_t position, std::uint32_t maximum, bool visible) {
  (void)visible;  // the window's bar is always there
  // Computed in 64 bits so position * 100 cannot overflow, capped at 100, and 0 when maximum is 0;
  // e.g. 50,000 of 200,000 gives 25, and a position past the maximum gives 100.
  progress_percent_ =
      maximum == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(100, std::uint64_t{position} * 100 / maximum));
  if (window_)
    window_->set_progress(progress_percent_);
  else if (run_in_progress_)
    services_.ui.show_progress(progress_percent_, state_.progress_text);
}

void THlavne_okno::run_begins() {
  run_in_progress_ = true;
  progress_percent_ = 0;
}

void THlavne_okno::run_ends() {
  run_in_progress_ = false;
  if (!window_) services_.ui.hide_progress();
  // A close deferred during the run happens now: after a termination signal the close work runs
  // and the window closes at once; otherwise the window is asked to close again.
  if (!close_pending_) return;
  close_pending_ = false;
  if (termination_requested_) {
    FormCloseQuery(false);
    if (window_) window_->close_now();
  } else if (window_) {
    window_->close();
  }
}

bool THlavne_okno::on_close_request() {
  bool may_close = true;  // an error while deciding does not keep the window open
  run_guarded(services_.ui, [&] { may_close = FormCloseQuery(true); });
  return may_close;
}

void THlavne_okno::on_help_request() {
  run_guarded(services_.ui, [&] { WMSysCommand_help(); });
}

bool THlavne_okno::FormCloseQuery(bool ask) {
  // The close work runs at most once; every later request, such as close_and_destroy after a user
  // close, is accepted at once.
  if (close_work_done_) return true;
  // The script engine is not left half-way: the request is answered when
  // the run has ended.
  if (run_in_progress_) {
    close_pending_ = true;
    return false;
  }
  // The question is asked only for an interactive close in modes below 100 while the wizard is
  // before page 7; answering no keeps the window open.
  if (ask && state_.application_mode != 255 && state_.current_page < 7 && state_.application_mode < 100 &&
      !services_.ui.ask_yes_no("Ukončenie aplikácie", "Naozaj chcete ukončiť aplikáciu?"))
    return false;
  close_work_done_ = true;
  state_.abort_requested = true;
  if (parts_.transfer) parts_.transfer->disconnect();
  Oznac_update_pri_zatvoreni(state_, config_, bkd_);
  return true;
}

void THlavne_okno::FormDestroy() {
  if (state_.config_file_open) {
    state_.config_file.reset();
    state_.config_file_open = false;
  }
  if (state_.definition_file_open) {
    state_.definition_file.reset();
    state_.definition_file_open = false;
  }
  clean_workspace(services_.files, state_);
}

void THlavne_okno::WMSysCommand_help() {
  if (!state_.help_file.empty() && services_.files.file_exists(state_.help_file))
    services_.process.open_document(services_.files.native_path(state_.help_file));
}

bool THlavne_okno::Tichy_Rezim(std::uint8_t mode) {
  if (mode != 111) return true;
  // Without a script engine nothing could be installed: not a success.
  if (!parts_.engine) return false;
  bool success = false;
  run_guarded(services_.ui, [&] {
    // The wizard prepares the installation's folders and values before its
    // parameter page; without them the script would work relative to the
    // current folder, so the silent run prepares them the same way.
    parelia::Priprava_instal_parametrov(state_, services_.files, services_.clock, config_, bkd_);
    success = parts_.engine->Instaluj(state_.installer_dir, state_.detailed_log);
  });
  return success;
}

std::string THlavne_okno::GetTempDir(bool numbered) {
  if (!numbered) return services_.files.temp_dir();
  // A numbered folder goes under the installer's temp_dir, or under the system temporary folder
  // when temp_dir is empty.
  const std::string base = state_.temp_dir.empty() ? services_.files.temp_dir() : state_.temp_dir;
  return make_numbered_package_folder(services_.files, base);
}

std::string THlavne_okno::GetWindowsSystemDir() {
  return with_trailing_separator(services_.files.system_dir());
}

bool THlavne_okno::Rozbal_subory(const std::string& folder, const std::string& archive) {
  return parelia::Rozbal_subory(UnZip1, services_.files, folder, archive);
}

void THlavne_okno::request_termination() {
  termination_requested_ = true;
  // During a run the close is only marked pending; run_ends then runs the close work and closes
  // the window at once, since termination_requested_ is already set.
  if (run_in_progress_) {
    close_pending_ = true;
    return;
  }
  FormCloseQuery(false);
  if (window_) window_->close_now();
}

}  // namespace parelia
