// The installer's state: everything the wizard, the script engine and the
// online update share. The main window owns one instance and hands it out by
// reference, so a test can build a fresh one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace parelia {

class IniFile;

// One entry of the choice page, built from `INSTAL_<n>`.
struct InstallationEntry {
  std::string title;    // NAZOV
  std::string note;     // POZNAMKA
  std::string heading;  // NADPIS
  std::string picture;  // OBRAZOK with its folder prefix, or empty
};

// One configuration input `dat_<i>` of the parameter page.
struct ConfigInput {
  std::string label;  // KE_NAZ_<i>
  int kind = 0;       // KE_TYP_<i>
  std::string value;  // the current value
};

struct InstallerState {
  // Start-up and application modes.
  std::uint8_t application_mode = 0;  // 255 means stop
  std::int32_t installation_number = 0;
  std::int32_t update_id = 0;
  std::string manifest_path;
  // Started by an installer that replaced itself with this program (the
  // environment said so): this run does not replace itself again.
  bool started_by_replacement = false;
  std::string installer_dir;  // with a trailing separator
  std::string definition_file_path;
  std::unique_ptr<IniFile> definition_file;
  bool definition_file_open = false;
  std::vector<InstallationEntry> installations;

  // Workspace and window.
  std::string temp_dir;  // with a trailing separator
  std::string page_file_number;
  std::string package_dir;  // with a trailing separator, or empty
  std::uint8_t current_page = 0;
  bool abort_requested = false;

  // Presentation keys of SETUP.
  std::string window_title;
  std::string software_name;
  std::string software_description;
  std::string help_file;
  std::string setup_picture;
  std::string form_method = "post";
  bool download_via_http = false;

  // Navigation.
  int pending_navigations = 0;

  // Parameters of the chosen installation.
  std::uint8_t show_install_path = 0;
  std::uint8_t show_server_path = 0;
  std::uint8_t show_config_path = 0;
  std::uint8_t show_sql = 0;
  std::uint8_t show_listing_file = 0;
  std::string install_path;
  std::string server_path;
  std::string config_path;
  std::string sql_server;
  std::string sql_user;
  std::string sql_password;
  std::string listing_file_name;
  std::string listing_file_path;
  std::vector<ConfigInput> config_inputs;
  bool detailed_log = false;

  // The progress line shown on the progress page.
  std::string progress_text;

  // The system configuration file.
  std::unique_ptr<IniFile> config_file;
  bool config_file_open = false;

  // Versions of the online update.
  std::int32_t system_version = 0;
  std::int32_t manifest_version = 0;

  InstallerState();
  ~InstallerState();
  InstallerState(const InstallerState&) = delete;
  InstallerState& operator=(const InstallerState&) = delete;
};

// The installer's own version, shown in the caption and compared with the
// update manifest.
inline constexpr int kInstallerVersion = 10;
// The environment variable with which an installer that replaced itself
// starts its successor. Taken out of the environment at start, so that no
// program the successor starts (the system's own installer calls included)
// inherits it.
inline constexpr const char* kReplacementVariable = "PARELIA_STARTED_BY_REPLACEMENT";

}  // namespace parelia
