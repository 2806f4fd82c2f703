// What the wizard's navigation asks of the main window.
#include "app/hlavne_okno.h"
#include "app/run_log.h"
#include "wizard/installation_parameters.h"

namespace parelia {

void THlavne_okno::repaint() {
  if (window_) window_->repaint();
}

void THlavne_okno::close_main_window() {
  if (window_) window_->close();
}

// Forwards the window's state, file system, clock, configuration and bkd_ to the free function of
// the same name, and passes its return code through unchanged.
std::uint16_t THlavne_okno::Priprava_instal_parametrov() {
  return parelia::Priprava_instal_parametrov(state_, services_.files, services_.clock, config_, bkd_);
}

void THlavne_okno::wait_with_messages(std::uint64_t ms) { parelia::wait_with_messages(services_.clock, ms); }

void THlavne_okno::message(const std::string& text) {
  services_.ui.message_box("", text, platform::MessageKind::plain);
}

void THlavne_okno::log(const std::string& text) {
  if (services_.log) services_.log->write(text);
}

// Without a window the task runs at once, before this call returns, so a caller must not count on
// it being deferred.
void THlavne_okno::run_when_idle(std::function<void()> task) {
  if (window_) window_->run_when_idle(std::move(task));
  else task();
}

}  // namespace parelia
