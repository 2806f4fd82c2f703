/*
 * Typed readers over the definition file's IniFile: each function reads fixed keys from SETUP or
 * from one INSTAL_<n> section and returns them as a value or a plain struct. Defaults are handed
 * straight to the IniFile calls, so an absent key yields them. The narrow readers cast the integer
 * result to the width of the field it fills. The functions keep no state of their own; every call
 * goes to ini.
 */
#include "wizard/definition_file.h"

#include "lib/text_case.h"

namespace parelia::definition {

// Decimal without padding: 7 gives "INSTAL_7".
std::string installation_section(std::int32_t n) { return "INSTAL_" + std::to_string(n); }

std::uint8_t read_u8(IniFile& ini, const std::string& section, const std::string& key,
                     std::uint8_t default_value) {
  // The cast keeps only the low 8 bits: 300 comes back as 44, and -1 as 255.
  return static_cast<std::uint8_t>(ini.read_integer(section, key, default_value));
}

std::uint16_t read_u16(IniFile& ini, const std::string& section, const std::string& key,
                       std::uint16_t default_value) {
  // The cast keeps only the low 16 bits: 70000 comes back as 4464.
  return static_cast<std::uint16_t>(ini.read_integer(section, key, default_value));
}

std::uint8_t inst_mod(IniFile& ini) { return read_u8(ini, kSetup, "INST_MOD", 0); }
// Read at full width with default 1, unlike the 8-bit SETUP counts around it.
std::int32_t instalacia(IniFile& ini) { return ini.read_integer(kSetup, "INSTALACIA", 1); }
std::uint8_t instalacie(IniFile& ini) { return read_u8(ini, kSetup, "INSTALACIE", 0); }

SetupPresentation read_setup_presentation(IniFile& ini) {
  SetupPresentation p;
  p.window_title = ini.read_string(kSetup, "NAZOV_OKNA");
  p.software_name = ini.read_string(kSetup, "NAZOV_SW");
  p.software_description = ini.read_string(kSetup, "POPIS_SW");
  p.help_file = ini.read_string(kSetup, "NAVOD");
  p.picture = ini.read_string(kSetup, "OBRAZOK");
  // Lower-cased, so "POST" and "Post" both give "post", as does an absent key.
  p.form_method = ascii_lower(ini.read_string(kSetup, "MET_HTML", "post"));
  p.download_via_http = ini.read_bool(kSetup, "DOWN_HTTP", false);
  return p;
}

SetupParameters read_setup_parameters(IniFile& ini) {
  // Aggregate order follows the struct: server, user, password, listing file.
  return {ini.read_string(kSetup, "SQL_SERVER"), ini.read_string(kSetup, "SQL_USER"),
          ini.read_string(kSetup, "SQL_PASS"), ini.read_string(kSetup, "SUBOR_SUBVYP")};
}

bool installation_visible(IniFile& ini, std::int32_t n) {
  return ini.read_bool(installation_section(n), "VISIBLE", true);
}

InstallationEntry read_installation_entry(IniFile& ini, std::int32_t n,
                                          const std::string& picture_prefix) {
  const std::string section = installation_section(n);
  InstallationEntry e;
  e.title = ini.read_string(section, "NAZOV");
  e.note = ini.read_string(section, "POZNAMKA");
  e.heading = ini.read_string(section, "NADPIS");
  e.picture = ini.read_string(section, "OBRAZOK");
  // Only a non-empty picture gets the prefix, so an absent one stays empty instead of becoming the
  // bare prefix.
  if (!e.picture.empty()) e.picture = picture_prefix + e.picture;
  return e;
}

InstallationParameters read_installation_parameters(IniFile& ini, std::int32_t n) {
  const std::string section = installation_section(n);
  InstallationParameters p;
  p.show_ci = read_u8(ini, section, "SHOW_CI", 0);
  p.cesta_install = ini.read_string(section, "CESTA_INSTALL");
  p.show_cs = read_u8(ini, section, "SHOW_CS", 0);
  p.cesta_server = ini.read_string(section, "CESTA_SERVER");
  p.show_cc = read_u8(ini, section, "SHOW_CC", 0);
  p.cesta_config = ini.read_string(section, "CESTA_CONFIG");
  p.show_ss = read_u8(ini, section, "SHOW_SS", 0);
  p.show_sv = read_u8(ini, section, "SHOW_SV", 0);
  p.kdedit = read_u16(ini, section, "KDEDIT", 0);
  p.ke_db = ini.read_string(section, "KE_DB");
  return p;
}

ConfigInputKeys read_config_input(IniFile& ini, std::int32_t n, std::int32_t i) {
  const std::string section = installation_section(n);
  // Input i reads keys with i appended: i = 3 reads KE_NAZ_3, KE_TYP_3 and KE_VST_3, with KE_TYP
  // defaulting to 0.
  const std::string suffix = std::to_string(i);
  return {ini.read_string(section, "KE_NAZ_" + suffix), ini.read_integer(section, "KE_TYP_" + suffix, 0),
          ini.read_string(section, "KE_VST_" + suffix)};
}

}  // namespace parelia::definition
