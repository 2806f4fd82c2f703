/*
 * Drives a whole run: the running-system guard, the main window, start-up, and then a headless
 * update, the wizard's window or the silent run. Once the window object exists, every path returns
 * through close_and_destroy. It runs the close work and the destruction, and unhooks the
 * termination handler before main_window goes out of scope.
 */
#include "app/entry.h"

#include "app/headless_update.h"
#include "app/running_system_guard.h"
#include "lib/callback_guard.h"

namespace parelia {

int run_installer(InstallerState& state, Services& services, SystemConfig& config, TBKD_frm& bkd,
                  MainWindowParts parts) {
  if (!running_system_guard(services, state)) return kExitStartFailed;

  std::unique_ptr<platform::MainWindow> window;
  if (services.make_main_window) window = services.make_main_window();
  THlavne_okno main_window(state, services, config, bkd, std::move(window), parts);
  // The handler holds main_window by reference, which is why close_and_destroy clears it.
  services.process.on_termination([&main_window, &services] {
    run_guarded(services.ui, [&main_window] { main_window.request_termination(); });
  });

  // Closing both windows runs the close request (no question once the mode
  // is 255 or the window is past its pages) and the destruction.
  auto close_and_destroy = [&](int status) {
    main_window.FormCloseQuery(false);
    main_window.FormDestroy();
    services.process.on_termination(nullptr);
    return status;
  };

  if (!main_window.Inicializacia() || main_window.termination_requested())
    return close_and_destroy(kExitStartFailed);

  // Modes up to 100 are interactive; higher ones go to Tichy_Rezim, where only 111 installs
  // anything.
  if (state.application_mode <= 100) {
    if (!main_window.window() && headless_update_mode(state.application_mode)) {
      int status = kExitRunFailed;
      run_guarded(services.ui, [&] { status = run_headless_update(main_window); });
      return close_and_destroy(status);
    }
    if (!main_window.window()) {
      const char* text = services.no_window_message ? services.no_window_message : kNeedsDisplayMessage;
      services.ui.message_box("Inštalátor", text, platform::MessageKind::error);
      state.application_mode = 255;
      return close_and_destroy(kExitStartFailed);
    }
    main_window.FormShow();
    if (!main_window.termination_requested()) main_window.window()->run_until_closed();
    // Ending on page 6 gives kExitRunFailed; any other page, such as a wizard closed early, gives
    // success.
    return close_and_destroy(state.current_page == 6 ? kExitRunFailed : kExitSuccess);
  }

  const bool ok = main_window.Tichy_Rezim(state.application_mode);
  return close_and_destroy(ok ? kExitSuccess : kExitRunFailed);
}

}  // namespace parelia
