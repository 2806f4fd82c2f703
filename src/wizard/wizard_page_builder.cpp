/*
 * Writes the frameset, the picture frame and the page frame for a page, converting the HTML to
 * Windows-1250 and writing it as private files. The frameset is written only when missing, the
 * picture comes from the chosen installation from page 3 on, and pages 3 and 4 get the labels and
 * kinds of their configuration inputs from the open definition file.
 */
#include "wizard/wizard_page_builder.h"

#include "lib/encoding.h"
#include "lib/ini_file.h"
#include "wizard/definition_file.h"
#include "wizard/page_files.h"

namespace parelia {

bool WizardPageBuilder::write(std::string_view name, const std::string& html) {
  // The page frame may hold the SQL password: readable by the user alone.
  return files_.write_private_file(page_file_path(state_, name), utf8_to_cp1250(html));
}

PageInputs WizardPageBuilder::page_inputs(int page) {
  PageInputs in;
  if (page != 3 && page != 4) return in;
  if (page == 3) in.detailed_listing_offered = files_.file_exists(state_.installer_dir + "_podrobne");
  // Without an open definition file, only page 3's detailed-listing flag is filled.
  if (!state_.definition_file_open || !state_.definition_file) return in;
  IniFile& ini = *state_.definition_file;
  const std::int32_t n = state_.installation_number;
  const std::uint16_t count = definition::read_u16(ini, definition::installation_section(n), "KDEDIT", 0);
  in.config_inputs.reserve(count);
  for (std::int32_t i = 1; i <= count; ++i) {
    const definition::ConfigInputKeys keys = definition::read_config_input(ini, n, i);
    in.config_inputs.push_back({keys.label, static_cast<std::uint16_t>(keys.kind)});
  }
  return in;
}

std::string WizardPageBuilder::picture_for(int page) {
  std::string picture = state_.setup_picture;
  if (page > 2 && state_.installation_number > 0 && has_installation(state_, state_.installation_number)) {
    const std::string& own = state_.installations[state_.installation_number - 1].picture;
    // A missing own picture falls back to the setup picture.
    if (!own.empty() && files_.file_exists(own)) picture = own;
  }
  return picture.empty() ? picture : files_.native_path(picture);
}

std::string WizardPageBuilder::write_page(std::uint8_t page) {
  const std::string frameset = page_file_path(state_, kFramesetFileName);
  // An existing frameset is kept, since its HTML takes only the page file number.
  if (!files_.file_exists(frameset) && !write(kFramesetFileName, frameset_html(state_.page_file_number))) return {};
  if (!write(kPictureFrameFileName, picture_frame_html(picture_for(page)))) return {};
  // Page 0 rebuilds the current page, and any failed write returns empty.
  const int shown = page < 1 ? state_.current_page : page;
  if (!write(kPageFrameFileName, page_frame_html(state_, shown, page_inputs(shown)))) return {};
  return frameset;
}

}  // namespace parelia
