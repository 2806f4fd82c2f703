// The database service window. One instance, `BKD_frm`, lives for the whole
// run: it reaches the system's databases and doubles as the status window.
#pragma once

#include <string>

#include "platform/ui.h"

namespace parelia {

class TBKD_frm {
 public:
  explicit TBKD_frm(platform::UserInterface& ui) : ui_(ui) {}

  // Shows the status window with `caption` and `text` (used only when
  // showing), or hides it. Either way the change is painted at once.
  void Hlaska(bool show, const std::string& caption = {}, const std::string& text = {});

 private:
  platform::UserInterface& ui_;
};

}  // namespace parelia
