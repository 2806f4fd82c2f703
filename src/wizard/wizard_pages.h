// The HTML of the wizard's three page files: the frameset, the picture
// frame and the page frame with the form of one wizard page. Pure text
// builders (UTF-8); the page builder writes them in Windows-1250.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/installer_state.h"

namespace parelia {

// Configuration input i as the definition file describes it now: its label
// (KE_NAZ_<i>, as stored) and its kind (KE_TYP_<i>, 16-bit).
struct ConfigInputLayout {
  std::string label;
  std::uint16_t kind = 0;
};

// What the pages read besides the installer state.
struct PageInputs {
  std::vector<ConfigInputLayout> config_inputs;  // one per input 1..KDEDIT
  bool detailed_listing_offered = false;         // "_podrobne" lies beside the installer
};

// The frameset with the frames "obrazok" and "popis" of page-file number `number`.
std::string frameset_html(const std::string& number);
// The left frame showing `picture`.
std::string picture_frame_html(const std::string& picture);
// The right frame: the form of page `page` (nothing inside for numbers
// outside 1..7) ending with the hidden last field.
std::string page_frame_html(const InstallerState& state, int page, const PageInputs& inputs);

// The body of page `page`, without the form around it.
std::string page_body_html(const InstallerState& state, int page, const PageInputs& inputs);

// Whether entry `n` (1-based) of the installations list exists.
bool has_installation(const InstallerState& state, std::int32_t n);

}  // namespace parelia
