// Installation work must not run while the business system is running: the
// guard probes the system's marker and asks the user to close it.
#pragma once

#include "state/installer_state.h"
#include "app/services.h"

namespace parelia {

inline constexpr const char* kRunningSystemMarker = "Obchodný modul systému Parela";
inline constexpr const char* kInstallerMarker = "Inštalačný modul systému Parelia";
inline constexpr const char* kCloseModulesMessage = "Obchodný modul systému Parelia";

// Probes the system's marker four times, a second apart, then asks whether
// to try again. Returns true when the system is not running (the installer's
// own marker is then held); false when the user refused to close it: the
// modules were asked to close by the broadcast and application_mode is 255.
bool running_system_guard(Services& services, InstallerState& state);

}  // namespace parelia
