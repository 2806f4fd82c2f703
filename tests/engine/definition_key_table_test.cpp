// The key table is the one list of keys the installer reads: the real step
// families run over a script that gives every family two items (and every
// item two entries), and each key they read must be in the table, counted
// by the count the table names.
#include "engine/definition_key_table.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/run_observer.h"
#include "engine/script_engine_core.h"
#include "support/engine_harness.h"

namespace parelia {
namespace {

class KeyReads final : public RunObserver {
 public:
  void key_read(const std::string&, const std::string& key) override { keys.insert(key); }
  std::set<std::string> keys;
};

std::string every_family_script() {
  std::string s = "[SETUP]\r\nINSTALACIA=1\r\n[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=C:\\P\\\r\n";
  for (const char* family : {"DIR_MADE", "SUBCOPY", "ADRCOPY", "SUBRENAM", "EXERUN", "SUBRUN", "INIEDIT", "DBCREATE",
                             "DBEDIT", "DBRESTORE", "MENU_ZASTUP", "ADRDEL", "SUBDEL", "REGEDIT", "KDEDIT", "SUBVYP"})
    s += std::string(family) + "=2\r\n";
  for (const char* nested : {"IE_POC_", "DC_EXPOC_", "DE_EXPOC_", "DR_EXPOC_"})
    for (int i = 1; i <= 2; ++i) s += nested + std::to_string(i) + "=2\r\n";
  for (const char* module : {"OBCHOD", "KONSTR", "TLAC"}) s += std::string(module) + "_POCET=2\r\n";
  for (int i = 1; i <= 2; ++i) {
    const std::string n = std::to_string(i);
    s += "MZ_TYP_" + n + "=2\r\nIE_SUB_CI_" + n + "=a.ini\r\nDE_NAME_" + n + "=db\r\nDC_CONECT_" + n + "=x\r\n";
  }
  return s;
}

TEST(DefinitionKeyTable, HoldsEveryKeyTheFamiliesRead) {
  testing::EngineHarness h;
  h.definition(every_family_script());
  h.dir.write("install/a.ini", "[S]\r\n");
  KeyReads reads;
  h.services.observer = &reads;
  h.ui.answers.assign(200, true);  // every failed item goes on
  ScriptEngineCore engine(h.state, h.services);
  engine.Instaluj(h.state.installer_dir, true);

  ASSERT_GT(reads.keys.size(), 40u);
  for (const std::string& key : reads.keys) {
    SCOPED_TRACE(key);
    const auto match = match_definition_key(key, KeyPlace::installation);
    ASSERT_TRUE(match) << "read by a family but missing from the table";
    // The numbers of the key stay within what the script counts (2), so the
    // table's counts are the ones the family used.
    for (std::uint32_t n : match->numbers) EXPECT_LE(n, 2u);
  }
}

TEST(DefinitionKeyTable, MatchesNumbersAndSpellsKeys) {
  const auto match = match_definition_key("IE_SEKC_3_12", KeyPlace::script);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->entry->pattern, "IE_SEKC_#_#");
  EXPECT_EQ(match->numbers, (std::vector<std::uint32_t>{3, 12}));
  EXPECT_EQ(spell_key(match->entry->counts[1], match->numbers), "IE_POC_3");
  // Leading zeros and missing separators are no key of the table; settings
  // belong to their own sections.
  EXPECT_FALSE(match_definition_key("SC_ZDROJ_01", KeyPlace::script));
  EXPECT_FALSE(match_definition_key("SC_ZDROJ1", KeyPlace::script));
  EXPECT_FALSE(match_definition_key("SHOW_CI", KeyPlace::script));
  EXPECT_TRUE(match_definition_key("SHOW_CI", KeyPlace::installation));
  EXPECT_FALSE(match_definition_key("SHOW_CI", KeyPlace::setup));
}

}  // namespace
}  // namespace parelia
