// The online update as the wizard's navigation sees it: one call that
// prepares an installation from the update server (manifest, installer
// update, package download and unpacking).
#pragma once

namespace parelia {

class OnlineUpdate {
 public:
  virtual ~OnlineUpdate() = default;
  // Prepares the update in the package folder. Returns true when a package
  // was unpacked and its `install.ini` is now the definition file; false
  // after every message was shown (or without one when the installer was
  // replaced and the program is closing, application_mode 255).
  virtual bool Prepare_from_ftp() = 0;

  // How the last Prepare_from_ftp that returned false ended.
  enum class Stop {
    failed,       // something went wrong: the error page
    not_needed,   // the installed system is up to date: nothing failed
    handed_over,  // a new installer runs in our place and this window closes
  };
  virtual Stop stop_reason() const { return Stop::failed; }
};

}  // namespace parelia
