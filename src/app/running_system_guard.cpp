/*
 * Waits, probes again and asks while the probe reports the business system running; a No
 * broadcasts a close request and sets mode 255.
 */
#include "app/running_system_guard.h"

namespace parelia {

bool running_system_guard(Services& services, InstallerState& state) {
  int retries = 0;
  while (services.process.create_marker(kRunningSystemMarker)) {
    // Three one-second waits give four probes per round; a Yes starts a new round of four.
    if (retries < 3) {
      ++retries;
      wait_with_messages(services.clock, 1000);
      continue;
    }
    if (services.ui.ask_yes_no(
            "CHYBA",
            "Dokým je spustený systém Parelia nie je možné spúšťať inštalačné úlohy. Uzavrite všetky "
            "moduly a pokračujte tlačítkom Áno alebo ukončte inštalátor tlačítkom Nie")) {
      retries = 0;
      continue;
    }
    services.process.broadcast(kCloseModulesMessage);
    state.application_mode = 255;
    break;
  }
  if (state.application_mode == 255) return false;
  services.process.create_marker(kInstallerMarker);
  return true;
}

}  // namespace parelia
