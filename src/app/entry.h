// The program's entry sequence: the running-system guard, the windows,
// start-up, then the wizard or the silent run, and the clean-up.
#pragma once

#include "app/hlavne_okno.h"
#include "state/installer_state.h"
#include "app/services.h"
#include "db/bkd_frm.h"

namespace parelia {

// Exit status of the program.
enum ExitStatus : int {
  kExitSuccess = 0,       // ended on the success page, or closed normally
  kExitRunFailed = 1,     // the run ended on the error page
  kExitStartFailed = 2,   // start-up failed, or the installer could not start at all
};

// The text shown when the wizard would be shown but no display is there.
inline constexpr const char* kNeedsDisplayMessage =
    "Sprievodca inštaláciou sa zobrazuje v okne a potrebuje grafické prostredie. Spustite "
    "inštalátor na pracovnej ploche, alebo nainštalujte bez okna v tichom režime (mód 111).";

// Runs the installer from start to end and returns its exit status.
// `config` and `bkd` are built by the caller on the same state and services.
int run_installer(InstallerState& state, Services& services, SystemConfig& config, TBKD_frm& bkd,
                  MainWindowParts parts);

}  // namespace parelia
