// A plain page builder: writes the current page of the wizard as one HTML
// file in the workspace, with the software's name and description on the
// welcome page. It serves until the full wizard pages take its place.
#pragma once

#include "state/installer_state.h"
#include "platform/files.h"
#include "wizard/page_builder.h"

namespace parelia {

class BasicPageBuilder : public PageBuilder {
 public:
  BasicPageBuilder(InstallerState& state, platform::FileSystem& files) : state_(state), files_(files) {}

  // Writes "instalt.lk~N" and returns its path; empty when it could not be written.
  std::string write_page(std::uint8_t page) override;

 private:
  InstallerState& state_;
  platform::FileSystem& files_;
};

}  // namespace parelia
