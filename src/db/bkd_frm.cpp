#include "db/bkd_frm.h"

namespace parelia {

void TBKD_frm::Hlaska(bool show, const std::string& caption, const std::string& text) {
  if (show)
    ui_.show_status(caption, text);
  else
    ui_.hide_status();
}

}  // namespace parelia
