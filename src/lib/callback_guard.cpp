/*
 * Returns true when work finishes; otherwise it shows an error box, appending a std::exception's
 * text, and returns false even when the box itself throws.
 */
#include "lib/callback_guard.h"

#include <exception>
#include <string>

namespace parelia {

bool run_guarded(platform::UserInterface& ui, const std::function<void()>& work) {
  std::string reason;
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  // Showing the message must not raise either.
  try {
    ui.message_box("CHYBA", reason.empty() ? "Nastala neočakávaná chyba." : "Nastala neočakávaná chyba: " + reason,
                   platform::MessageKind::error);
  } catch (...) {
  }
  return false;
}

}  // namespace parelia
