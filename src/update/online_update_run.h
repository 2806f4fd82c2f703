// The online update: manifest, installer self-replacement, the installed
// system's version, and the full or step package unpacked into the package
// folder, whose install.ini then becomes the definition file.
#pragma once

#include <string>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_launch.h"
#include "platform/ui.h"
#include "state/installer_state.h"
#include "update/online_update.h"
#include "update/update_transfer.h"
#include "update/update_window.h"

namespace parelia {

class OnlineUpdateRun : public OnlineUpdate {
 public:
  struct Parts {
    platform::FileSystem& files;
    platform::UserInterface& ui;
    platform::Process& process;
    platform::ProgramLauncher& launcher;
    SystemConfig& config;
    TBKD_frm& bkd;
    UpdateTransfer& transfer;
    UpdateWindow& window;
  };
  OnlineUpdateRun(InstallerState& state, Parts parts) : state_(state), p_(parts) {}

  // Fills package_dir and, on success, points definition_file_path at the
  // unpacked install.ini. Returns false after its messages; without a
  // message when the manifest is missing, the version query failed, or the
  // installer was replaced (application_mode 255, the window closing).
  // When no package can be chosen (the update is not needed, the system
  // version stayed unknown, the manifest names no package for it) the user
  // is told why and the result is false.
  bool Prepare_from_ftp() override;
  Stop stop_reason() const override { return stop_; }

  // Applies the manifest's edits of `definition_file`, then, when the
  // manifest names an installer package holding install.exe, puts that
  // program in place of the running one (the previous one kept as ".old"),
  // starts it with the same arguments (mode 22 becomes 23) and closes the
  // window. True when there was nothing to replace or the new program runs
  // (application_mode 255, update_id 0); false when the replacement failed
  // or was stopped, with the previous program back under its own name
  // unless the user stopped after the new one was in place.
  bool Aktualizuj_instalator(const std::string& definition_file, const std::string& manifest);

 private:
  // Reads the system version from REGISTRE when the configuration names the
  // system database. False when the query failed; throws on a value that is
  // no number or a connection that cannot be opened.
  bool read_system_version();
  void tell(const std::string& text);
  // The size bound and, when the installer holds an update key, the
  // signature of the manifest at `manifest`. A signed manifest is from then
  // on read from the package folder's own copy, whose path `manifest`
  // receives. False after the refusal's message (none when it is missing).
  bool accept_manifest(std::string& manifest);
  // True, after saying so, when the installer holds an update key and the
  // manifest gives no SHA-256 key for `package`.
  bool refuse_without_digest(const std::string& package, const std::string& digest);

  InstallerState& state_;
  Parts p_;
  Stop stop_ = Stop::failed;
};

}  // namespace parelia
