// What the installer trusts of the update channel. With a public key (built
// in, or UPDATE_KEY in SETUP of the definition file beside the program,
// which is as trusted as the program itself) a manifest must carry a good
// signature by it and name a SHA-256 key for every package; without one,
// the server's word is taken as it always was.
#pragma once

#include <cstdint>
#include <string>

#include "state/installer_state.h"

namespace parelia {

// The largest manifest read at all; a larger one is refused unread.
inline constexpr std::uint64_t kMaxManifestSize = 1024 * 1024;

// The key in base64: UPDATE_KEY of SETUP when the open definition file gives
// one, else the build's own; empty when the installer has none.
std::string update_key_text(const InstallerState& state);

}  // namespace parelia
