/*
 * Builds workspace paths by joining the temp folder, a page file name and this run's page file
 * number, and returns no paths until that number is set.
 */
#include "wizard/page_files.h"

namespace parelia {

std::string page_file_path(const InstallerState& state, std::string_view name) {
  return state.temp_dir + std::string(name) + state.page_file_number;
}

std::array<std::string, 3> page_file_paths(const InstallerState& state) {
  if (state.page_file_number.empty()) return {};
  return {page_file_path(state, kFramesetFileName), page_file_path(state, kPictureFrameFileName),
          page_file_path(state, kPageFrameFileName)};
}

}  // namespace parelia
