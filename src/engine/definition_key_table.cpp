/*
 * Holds the table of keys a definition file may contain and matches a key name against it. Each
 * row gives a pattern, a group name, the place it belongs to (setup, installation or script), its
 * value kind and further limits; '#' in a pattern stands for a decimal number.
 * match_definition_key walks the table in order and returns the first row of the right place whose
 * pattern fits, together with the numbers read for its '#'s. spell_key goes the other way and
 * writes numbers back into a pattern.
 */
#include "engine/definition_key_table.h"

#include <cctype>

namespace parelia {
namespace {

using P = KeyPlace;
using V = KeyValue;

// Allowed values referenced by the IE_HODN_ZT_#_# row.
constexpr std::int32_t kShortcutPlaces[] = {11, 12, 13, 14};
// Allowed values referenced by the INST_MOD row.
constexpr std::int32_t kModes[] = {10, 11, 20, 21, 30, 31, 40};

// The login keys of a database family: connection, its coded parts, user
// and password.
#define DB_LOGIN(stem, family)                                          \
  {stem "_CONECT_#", family, P::script, V::text, 0, 0, {family}},       \
  {stem "_CONECT_SS_#", family, P::script, V::text, 0, 0, {family}},    \
  {stem "_CONECT_SU_#", family, P::script, V::text, 0, 0, {family}},    \
  {stem "_CONECT_SP_#", family, P::script, V::text, 0, 0, {family}},    \
  {stem "_USER_#", family, P::script, V::text, 0, 0, {family}},         \
  {stem "_PASS_#", family, P::script, V::text, 0, 0, {family}}

// The keys a module's version record reads.
#define MODULE_KEYS(module)                                                           \
  {module "_VERZIA", "MODULE_VERSIONS", P::script, V::number},                         \
  {module "_SUB", "MODULE_VERSIONS", P::script},                                       \
  {module "_POCET", "MODULE_VERSIONS", P::script, V::count},                           \
  {module "_SEKC_#", "MODULE_VERSIONS", P::script, V::text, 0, 0, {module "_POCET"}}

// Order matters: a key goes to the first row of its place that fits, so earlier rows win. Each
// DB_LOGIN or MODULE_KEYS use expands to several rows at that spot. A pattern may appear under two
// places, as OBRAZOK does for setup and installation, and the place passed to match_definition_key
// decides which row is meant. Each brace list has as many entries as its pattern has '#'s, naming
// count keys the row depends on, such as INIEDIT and IE_POC_# for IE_SEKC_#_#.
const DefinitionKey kTable[] = {
    // SETUP: mode, installations, presentation, SQL defaults, listing.
    {"INST_MOD", "SETUP", P::setup, V::number, 111, 111, {}, kModes},
    {"INSTALACIA", "SETUP", P::setup, V::number, 1, 255},
    {"INSTALACIE", "SETUP", P::setup, V::number, 0, 255},
    {"NAZOV_OKNA", "SETUP", P::setup},
    {"NAZOV_SW", "SETUP", P::setup},
    {"POPIS_SW", "SETUP", P::setup},
    {"NAVOD", "SETUP", P::setup},
    {"OBRAZOK", "SETUP", P::setup},
    {"MET_HTML", "SETUP", P::setup},
    {"DOWN_HTTP", "SETUP", P::setup, V::flag},
    {"SQL_SERVER", "SETUP", P::setup},
    {"SQL_USER", "SETUP", P::setup},
    {"SQL_PASS", "SETUP", P::setup},
    {"SUBOR_SUBVYP", "SETUP", P::setup},
    {"UPDATE_KEY", "SETUP", P::setup},

    // INSTAL_<n>: presentation and parameters.
    {"NAZOV", "INSTAL", P::installation},
    {"POZNAMKA", "INSTAL", P::installation},
    {"NADPIS", "INSTAL", P::installation},
    {"OBRAZOK", "INSTAL", P::installation},
    {"VISIBLE", "INSTAL", P::installation, V::flag},
    {"SHOW_CI", "INSTAL", P::installation, V::number, 0, 3},
    {"CESTA_INSTALL", "INSTAL", P::installation},
    {"SHOW_CS", "INSTAL", P::installation, V::number, 0, 3},
    {"CESTA_SERVER", "INSTAL", P::installation},
    {"SHOW_CC", "INSTAL", P::installation, V::number, 0, 3},
    {"CESTA_CONFIG", "INSTAL", P::installation},
    {"SHOW_SS", "INSTAL", P::installation, V::number, 0, 3},
    {"SHOW_SV", "INSTAL", P::installation, V::number, 0, 4},
    {"SUBINST", "ENGINE", P::installation, V::count},
    {"VERZIA", "ENGINE", P::installation, V::number},

    {"DIR_MADE", "DIR_MADE", P::script, V::count},
    {"DIRMD_CS_#", "DIR_MADE", P::script, V::text, 0, 0, {"DIR_MADE"}},
    {"DIRMD_CI_#", "DIR_MADE", P::script, V::text, 0, 0, {"DIR_MADE"}},

    {"SUBCOPY", "SUBCOPY", P::script, V::count},
    {"SC_ZDROJ_#", "SUBCOPY", P::script, V::text, 0, 0, {"SUBCOPY"}},
    {"SC_CIEL_CS_#", "SUBCOPY", P::script, V::text, 0, 0, {"SUBCOPY"}},
    {"SC_CIEL_CI_#", "SUBCOPY", P::script, V::text, 0, 0, {"SUBCOPY"}},
    {"SC_CIEL_CW_#", "SUBCOPY", P::script, V::text, 0, 0, {"SUBCOPY"}},

    {"ADRCOPY", "ADRCOPY", P::script, V::count},
    {"AC_ZDROJ_#", "ADRCOPY", P::script, V::text, 0, 0, {"ADRCOPY"}},
    {"AC_CIEL_CS_#", "ADRCOPY", P::script, V::text, 0, 0, {"ADRCOPY"}},
    {"AC_CIEL_CI_#", "ADRCOPY", P::script, V::text, 0, 0, {"ADRCOPY"}},
    {"AC_CIEL_CW_#", "ADRCOPY", P::script, V::text, 0, 0, {"ADRCOPY"}},

    // SUBRENAM takes its system-folder names from the copy keys' spelling.
    {"SUBRENAM", "SUBRENAM", P::script, V::count},
    {"SR_ZDROJ_CI_#", "SUBRENAM", P::script, V::text, 0, 0, {"SUBRENAM"}},
    {"SR_ZDROJ_CS_#", "SUBRENAM", P::script, V::text, 0, 0, {"SUBRENAM"}},
    {"SC_ZDROJ_CW_#", "SUBRENAM", P::script, V::text, 0, 0, {"SUBRENAM"}},
    {"SR_CIEL_CI_#", "SUBRENAM", P::script, V::text, 0, 0, {"SUBRENAM"}},
    {"SR_CIEL_CS_#", "SUBRENAM", P::script, V::text, 0, 0, {"SUBRENAM"}},

    {"EXERUN", "EXERUN", P::script, V::count},
    {"ER_PATH_#", "EXERUN", P::script, V::text, 0, 0, {"EXERUN"}},
    {"ER_SUB_#", "EXERUN", P::script, V::text, 0, 0, {"EXERUN"}},
    {"ER_PARAM_#", "EXERUN", P::script, V::text, 0, 0, {"EXERUN"}},

    {"SUBRUN", "SUBRUN", P::script, V::count},
    {"SR_PATH_#", "SUBRUN", P::script, V::text, 0, 0, {"SUBRUN"}},
    {"SR_SUB_#", "SUBRUN", P::script, V::text, 0, 0, {"SUBRUN"}},

    {"INIEDIT", "INIEDIT", P::script, V::count},
    {"IE_SUB_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT"}},
    {"IE_SUB_CS_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT"}},
    {"IE_SUB_CI_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT"}},
    {"IE_SUB_CW_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT"}},
    {"IE_POC_#", "INIEDIT", P::script, V::count, 0, 0, {"INIEDIT"}},
    {"IE_SEKC_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_PARAM_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_CI_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_CS_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_SS_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_SU_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_SP_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_ZT_#_#", "INIEDIT", P::script, V::number, 0, 4, {"INIEDIT", "IE_POC_#"}, kShortcutPlaces},
    {"IE_HODN_ZP_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_ZP_CI_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_ZP_CS_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},
    {"IE_HODN_ZN_#_#", "INIEDIT", P::script, V::text, 0, 0, {"INIEDIT", "IE_POC_#"}},

    {"DBCREATE", "DBCREATE", P::script, V::count},
    DB_LOGIN("DC", "DBCREATE"),
    {"DC_EXPOC_#", "DBCREATE", P::script, V::count, 0, 0, {"DBCREATE"}},
    {"DC_EX_#_#", "DBCREATE", P::script, V::text, 0, 0, {"DBCREATE", "DC_EXPOC_#"}},

    {"DBEDIT", "DBEDIT", P::script, V::count},
    DB_LOGIN("DE", "DBEDIT"),
    {"DE_EXPOC_#", "DBEDIT", P::script, V::count, 0, 0, {"DBEDIT"}},
    {"DE_NAME_#", "DBEDIT", P::script, V::text, 0, 0, {"DBEDIT"}},
    {"DE_TYP_#", "DBEDIT", P::script, V::text, 0, 0, {"DBEDIT"}},
    {"DE_EXI_#_#", "DBEDIT", P::script, V::text, 0, 0, {"DBEDIT", "DE_EXPOC_#"}},
    {"DE_EXU_#_#", "DBEDIT", P::script, V::text, 0, 0, {"DBEDIT", "DE_EXPOC_#"}},
    {"DE_EX_#_#_#", "DBEDIT", P::script, V::text, 0, 0, {"DBEDIT", "DE_EXPOC_#", ""}},

    {"DBRESTORE", "DBRESTORE", P::script, V::count},
    DB_LOGIN("DR", "DBRESTORE"),
    {"DR_EXPOC_#", "DBRESTORE", P::script, V::count, 0, 0, {"DBRESTORE"}},
    {"DR_SUB_#_#", "DBRESTORE", P::script, V::text, 0, 0, {"DBRESTORE", "DR_EXPOC_#"}},
    {"DR_NAME_#_#", "DBRESTORE", P::script, V::text, 0, 0, {"DBRESTORE", "DR_EXPOC_#"}},
    {"DR_TYP_#_#", "DBRESTORE", P::script, V::text, 0, 0, {"DBRESTORE", "DR_EXPOC_#"}},

    {"MENU_ZASTUP", "MENU_ZASTUP", P::script, V::count},
    {"MZ_SUB_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_SUB_CI_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_SUB_CS_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_SUB_CW_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_PARAM_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_PARAM_CI_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_PARAM_CS_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},
    {"MZ_TYP_#", "MENU_ZASTUP", P::script, V::number, 1, 4, {"MENU_ZASTUP"}},
    {"MZ_NAZOV_#", "MENU_ZASTUP", P::script, V::text, 0, 0, {"MENU_ZASTUP"}},

    {"ADRDEL", "ADRDEL", P::script, V::count},
    {"AD_CESTA_#", "ADRDEL", P::script, V::text, 0, 0, {"ADRDEL"}},
    {"AD_CESTA_CS_#", "ADRDEL", P::script, V::text, 0, 0, {"ADRDEL"}},
    {"AD_CESTA_CI_#", "ADRDEL", P::script, V::text, 0, 0, {"ADRDEL"}},

    {"SUBDEL", "SUBDEL", P::script, V::count},
    {"SD_CESTA_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},
    {"SD_CESTA_CS_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},
    {"SD_CESTA_CI_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},
    {"SD_CESTA_ZM_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},
    {"SD_CESTA_ZI_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},
    {"SD_CESTA_ZA_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},
    {"SD_CESTA_ZR_#", "SUBDEL", P::script, V::text, 0, 0, {"SUBDEL"}},

    {"REGEDIT", "REGEDIT", P::script, V::count},
    {"RE_SUB_CP_#", "REGEDIT", P::script, V::text, 0, 0, {"REGEDIT"}},
    {"RE_TYP_#", "REGEDIT", P::script, V::number, 1, 1, {"REGEDIT"}},

    // KDEDIT: the inputs (read by the parameters too) and their statements.
    {"KDEDIT", "KDEDIT", P::script, V::count},
    {"KE_DB", "KDEDIT", P::script},
    {"KE_NAZ_#", "KDEDIT", P::script, V::text, 0, 0, {"KDEDIT"}},
    {"KE_TYP_#", "KDEDIT", P::script, V::number, 0, 0, {"KDEDIT"}},
    {"KE_VST_#", "KDEDIT", P::script, V::text, 0, 0, {"KDEDIT"}},
    {"KE_EX#_#", "KDEDIT", P::script, V::text, 0, 0, {"", "KDEDIT"}},

    {"SUBVYP", "SUBVYP", P::script, V::count},
    {"SV_KE_S_#", "SUBVYP", P::script, V::text, 0, 0, {"SUBVYP"}},
    {"SV_KE_P_#", "SUBVYP", P::script, V::text, 0, 0, {"SUBVYP"}},

    MODULE_KEYS("OBCHOD"),
    MODULE_KEYS("KONSTR"),
    MODULE_KEYS("TLAC"),
    {"TLAC_PARAM_#", "MODULE_VERSIONS", P::script, V::text, 0, 0, {"TLAC_POCET"}},
    {"TLAC_HODN_#", "MODULE_VERSIONS", P::script, V::text, 0, 0, {"TLAC_POCET"}},
};

#undef DB_LOGIN
#undef MODULE_KEYS

// Tests whether key spells pattern and fills numbers with one value per '#', in order; "KE_EX#_#"
// fits "KE_EX12_3" with {12, 3}. Matching is greedy and never backtracks: a '#' takes every digit
// it can before the next pattern character is compared.
bool fits(std::string_view pattern, std::string_view key, std::vector<std::uint32_t>& numbers) {
  // Cleared first, so a failed earlier call leaves no numbers behind.
  numbers.clear();
  std::size_t k = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] != '#') {
      // A key that ends early or differs in a literal character does not fit; "NAZOV" against
      // "NAZOV_SW" fails here.
      if (k >= key.size() || key[k] != pattern[p]) return false;
      ++k;
      continue;
    }
    // A '#' must read at least one digit: "IE_HODN_#_#" fails on "IE_HODN_CI_1_2" at 'C', and the
    // search moves on to the IE_HODN_CI_#_# row.
    const std::size_t start = k;
    std::uint64_t value = 0;
    // At most nine digits are read, so the value stays below 10^9 and fits the 32-bit result. A
    // tenth digit stays unread, so for DIRMD_CS_1234567890 the key is not used up and the match
    // fails.
    while (k < key.size() && std::isdigit(static_cast<unsigned char>(key[k])) && k - start < 9)
      value = value * 10 + static_cast<std::uint64_t>(key[k++] - '0');
    // Numbers in keys are decimal without leading zeros.
    if (k == start || (key[start] == '0' && k - start > 1)) return false;
    // "07" was rejected just above, while a lone "0" is kept as 0.
    numbers.push_back(static_cast<std::uint32_t>(value));
  }
  // Text after the last pattern character makes the key fail, so "NAZOV_SWX" does not fit
  // "NAZOV_SW".
  return k == key.size();
}

}  // namespace

// The whole table in declared order, the same order match_definition_key searches.
std::span<const DefinitionKey> definition_key_table() { return kTable; }

// Returns the first fitting row with its numbers, or nullopt when no row of the place fits.
std::optional<KeyMatch> match_definition_key(std::string_view key, KeyPlace place) {
  KeyMatch match;
  for (const DefinitionKey& entry : kTable) {
    // An installation section also accepts script rows, so an INSTAL_<n> section can carry script
    // keys; setup and script sections take only rows of their own place.
    const bool here = entry.place == place || (place == KeyPlace::installation && entry.place == KeyPlace::script);
    if (!here) continue;
    if (fits(entry.pattern, key, match.numbers)) {
      // The pointer refers into the namespace-scope table, so it stays valid for the rest of the
      // program.
      match.entry = &entry;
      return match;
    }
  }
  // Numbers left by the last failed attempt are dropped together with match.
  return std::nullopt;
}

// Writes numbers into the '#'s of pattern in order. Missing numbers leave '#' as it is and surplus
// numbers are ignored, so spell_key("IE_SEKC_#_#", {2}) gives "IE_SEKC_2_#". Given the numbers
// fits produced, it rebuilds the matched key exactly, since fits accepts no leading zeros.
std::string spell_key(std::string_view pattern, const std::vector<std::uint32_t>& numbers) {
  std::string out;
  std::size_t n = 0;
  for (char c : pattern) {
    if (c == '#') out += n < numbers.size() ? std::to_string(numbers[n++]) : "#";
    else out += c;
  }
  return out;
}

}  // namespace parelia
