// The page builder of the wizard: writes the frameset (once per run), the
// picture frame and the page frame of one wizard page into the workspace.
#pragma once

#include <string_view>

#include "platform/files.h"
#include "state/installer_state.h"
#include "wizard/page_builder.h"
#include "wizard/wizard_pages.h"

namespace parelia {

class WizardPageBuilder : public PageBuilder {
 public:
  WizardPageBuilder(InstallerState& state, platform::FileSystem& files) : state_(state), files_(files) {}

  // Writes the page files of `page` (below 1: the current page) and returns
  // the frameset's path; empty when a file could not be written, and the
  // browser then keeps the page it shows.
  std::string write_page(std::uint8_t page) override;

  // What page `page` reads from the definition file and the installer's folder.
  PageInputs page_inputs(int page);
  // The picture of the left frame for page `page`.
  std::string picture_for(int page);

 private:
  bool write(std::string_view name, const std::string& html);

  InstallerState& state_;
  platform::FileSystem& files_;
};

}  // namespace parelia
