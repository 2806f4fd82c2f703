// The three page files of the wizard in the workspace: the frameset the
// browser shows, its picture frame and its page frame. Every build of a page
// writes the same files again.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/installer_state.h"

namespace parelia {

inline constexpr std::string_view kFramesetFileName = "instalr.lk~";
inline constexpr std::string_view kPictureFrameFileName = "instalo.lk~";
inline constexpr std::string_view kPageFrameFileName = "instalt.lk~";

// The page file `name` of this run (its number appended) in the workspace.
std::string page_file_path(const InstallerState& state, std::string_view name);

// The frameset, the picture frame and the page frame of this run; empty
// while no page file number is reserved.
std::array<std::string, 3> page_file_paths(const InstallerState& state);

}  // namespace parelia
