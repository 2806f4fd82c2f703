// The installer definition file: the SETUP section and the presentation and
// parameter keys of each INSTAL_<n> section, with their types, defaults and
// widths. Script keys are read by the script engine.
#pragma once

#include <cstdint>
#include <string>

#include "state/installer_state.h"
#include "lib/ini_file.h"

namespace parelia::definition {

inline constexpr const char* kSetup = "SETUP";

// Section name of installation n: "INSTAL_" + n in decimal.
std::string installation_section(std::int32_t n);

// Readers with the widths of the fields the values are stored in.
std::uint8_t read_u8(IniFile& ini, const std::string& section, const std::string& key,
                     std::uint8_t default_value);
std::uint16_t read_u16(IniFile& ini, const std::string& section, const std::string& key,
                       std::uint16_t default_value);

// SETUP keys read at start-up.
std::uint8_t inst_mod(IniFile& ini);         // INST_MOD, 8-bit, default 0
std::int32_t instalacia(IniFile& ini);       // INSTALACIA, default 1
std::uint8_t instalacie(IniFile& ini);       // INSTALACIE, 8-bit, default 0

// The SETUP presentation keys.
struct SetupPresentation {
  std::string window_title;          // NAZOV_OKNA
  std::string software_name;         // NAZOV_SW
  std::string software_description;  // POPIS_SW
  std::string help_file;             // NAVOD
  std::string picture;               // OBRAZOK, without its folder prefix
  std::string form_method;           // MET_HTML, default "post", lower-cased
  bool download_via_http = false;    // DOWN_HTTP, default false
};
SetupPresentation read_setup_presentation(IniFile& ini);

// The SETUP SQL and listing keys used by the parameter preparation.
struct SetupParameters {
  std::string sql_server;    // SQL_SERVER
  std::string sql_user;      // SQL_USER
  std::string sql_password;  // SQL_PASS
  std::string listing_file;  // SUBOR_SUBVYP
};
SetupParameters read_setup_parameters(IniFile& ini);

// VISIBLE of INSTAL_<n>, default true.
bool installation_visible(IniFile& ini, std::int32_t n);
// The choice-page entry of INSTAL_<n>; a non-empty picture gets
// `picture_prefix` in front.
InstallationEntry read_installation_entry(IniFile& ini, std::int32_t n,
                                          const std::string& picture_prefix);

// The parameter keys of INSTAL_<n>.
struct InstallationParameters {
  std::uint8_t show_ci = 0;  // SHOW_CI
  std::string cesta_install;  // CESTA_INSTALL
  std::uint8_t show_cs = 0;  // SHOW_CS
  std::string cesta_server;   // CESTA_SERVER
  std::uint8_t show_cc = 0;  // SHOW_CC
  std::string cesta_config;   // CESTA_CONFIG
  std::uint8_t show_ss = 0;  // SHOW_SS
  std::uint8_t show_sv = 0;  // SHOW_SV
  std::uint16_t kdedit = 0;  // KDEDIT
  std::string ke_db;          // KE_DB
};
InstallationParameters read_installation_parameters(IniFile& ini, std::int32_t n);

// Configuration input i of INSTAL_<n>.
struct ConfigInputKeys {
  std::string label;   // KE_NAZ_<i>
  std::int32_t kind = 0;  // KE_TYP_<i>
  std::string source;  // KE_VST_<i>
};
ConfigInputKeys read_config_input(IniFile& ini, std::int32_t n, std::int32_t i);

}  // namespace parelia::definition
