// Work started by the window system (a button, a close request, a page
// navigation) runs inside a callback of the toolkit, which must never see an
// exception: an error raised by the work is shown in a message box instead.
#pragma once

#include <functional>

#include "platform/ui.h"

namespace parelia {

// Runs `work`; an error it raises is shown under the caption "CHYBA" and
// swallowed. Returns false when that happened.
bool run_guarded(platform::UserInterface& ui, const std::function<void()>& work);

}  // namespace parelia
