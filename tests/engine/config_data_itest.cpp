// KDEDIT and SUBVYP against the TDS test server through the real FreeTDS
// driver: the statements from its journal, the listing file from the disk.
#include <gtest/gtest.h>

#include "db_steps_env.h"
#include "engine/families.h"
#include "lib/dates.h"
#include "lib/encoding.h"

namespace parelia::testing {
namespace {

// The configuration data live in database KONFIG, named by key BDU.
const std::string kConfigData = system_database_seed() + R"(
-- database: KONFIG
CREATE TABLE PARAM (ID INTEGER, HODNOTA TEXT);
INSERT INTO PARAM VALUES (1, 'stará'), (3, 'Košice'), (4, NULL), (5, '12.5');
)";

// Each value becomes one ConfigInput with an empty string and zero ahead of it. Its position in
// the list picks the item, so in the first test "007" feeds item 1 and "O'Neil" feeds item 4.
std::vector<ConfigInput> inputs(std::initializer_list<std::string> values) {
  std::vector<ConfigInput> out;
  for (const auto& value : values) out.push_back({"", 0, value});
  return out;
}

// One item of each type 1 to 4 in one section. Whole numbers lose their leading zeros, so "007"
// gives 7. A decimal comma becomes a point. Both text types are quoted, with inner apostrophes
// doubled.
TEST(KdEdit, EveryTypeIntoTheConfigurationDatabase) {
  TdsServer server(kConfigData, {{"sa", "heslo"}});
  DbStepsEnv env(server, {{"BDU", "KONFIG"}});
  env.state.config_inputs = inputs({"007", "12,5", "ABC", "O'Neil"});
  env.definition(R"([INSTAL_1]
KDEDIT=4
KE_DB=BDU
KE_TYP_1=1
KE_EX1_1=UPDATE PARAM SET HODNOTA =§WHERE ID = 1
KE_TYP_2=2
KE_EX1_2=UPDATE PARAM SET HODNOTA =§WHERE ID = 2
KE_EX2_2=UPDATE PARAM SET HODNOTA =§WHERE ID =§
KE_TYP_3=3
KE_EX1_3=UPDATE PARAM SET HODNOTA =§WHERE ID = 7
KE_TYP_4=4
KE_EX1_4=UPDATE PARAM SET HODNOTA =§WHERE ID = 4
KE_EX3_4=UPDATE PARAM SET HODNOTA = 'never' WHERE ID = 4
)");
  // env.run makes the counting pass and then the execution pass on INSTAL_1.
  auto family = make_kdedit_family();
  const auto outcome = env.run(*family);

  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  // Four items are counted and four progress steps are taken, although item 2 runs two statements:
  // progress moves once per item, not once per statement.
  EXPECT_EQ(outcome.counted, 4);
  EXPECT_EQ(outcome.advanced, 4);
  // One LOGIN precedes all statements, so the four items share one connection. Each § is replaced
  // by the value with a blank on each side, so "=§WHERE" with " 7 " gives "= 7 WHERE", and the
  // second mark of KE_EX2_2 leaves a trailing blank. Item 3 targets ID 7, which has no row, yet
  // its statement still runs. KE_EX3_4 never reaches the server.
  const std::vector<JournalEntry> expected = {
      {"KONFIG", "LOGIN sa"},
      {"KONFIG", "UPDATE PARAM SET HODNOTA = 7 WHERE ID = 1"},
      {"KONFIG", "UPDATE PARAM SET HODNOTA = 12.5 WHERE ID = 2"},
      {"KONFIG", "UPDATE PARAM SET HODNOTA = 12.5 WHERE ID = 12.5 "},
      {"KONFIG", "UPDATE PARAM SET HODNOTA = 'ABC' WHERE ID = 7"},
      {"KONFIG", "UPDATE PARAM SET HODNOTA = 'O''Neil' WHERE ID = 4"},
  };
  EXPECT_EQ(server.journal(), expected);
  // The connection is reported at position 0, before any item, with the server prefix followed by
  // the database that BDU names.
  EXPECT_EQ(env.host.progress_lines.front(), "0: Pripájam sa na databázu: " + server.prefix() + "KONFIG");
  // The last line counts item 4 of 4 and shows the statement after substitution.
  EXPECT_EQ(env.host.progress_lines.back(),
            "4z4: Upravujem databázu KONFIG príkazom: UPDATE PARAM SET HODNOTA = 'O''Neil' WHERE ID = 4");
  // Reading back through query slot 13 shows that the doubled apostrophe was only quoting: the
  // stored text has a single one.
  ASSERT_TRUE(env.bkd.Query(13, "SELECT HODNOTA FROM PARAM WHERE ID = 4"));
  EXPECT_EQ(env.bkd.ADOQuery13.FieldAsString("HODNOTA"), "O'Neil");
}

// A type 3 input carrying an apostrophe, a statement end and a comment mark stays one literal
// value.
TEST(KdEdit, ACraftedTextStaysAValue) {
  TdsServer server(kConfigData, {{"sa", "heslo"}});
  DbStepsEnv env(server, {{"BDU", "KONFIG"}});
  env.state.config_inputs = inputs({"x'; DROP TABLE PARAM; --"});
  env.definition("[INSTAL_1]\nKDEDIT=1\nKE_DB=BDU\nKE_TYP_1=3\n"
                 "KE_EX1_1=UPDATE PARAM SET HODNOTA =§WHERE ID = 3\n");
  auto family = make_kdedit_family();
  EXPECT_TRUE(env.run(*family).go_on);
  ASSERT_TRUE(env.bkd.Query(13, "SELECT HODNOTA FROM PARAM WHERE ID = 3"));
  // PARAM still exists, and row 3 holds the input byte for byte.
  EXPECT_EQ(env.bkd.ADOQuery13.FieldAsString("HODNOTA"), "x'; DROP TABLE PARAM; --");
  // No question was asked, so the update ran without an error prompt.
  EXPECT_TRUE(env.ui.shown.empty());
}

TEST(KdEdit, AnUnusableInputEndsTheFamilyAtTheOuterPrompt) {
  // Item 2 is no whole number; item 3 has no input at all, since a
  // sub-installation may count more items than the installation prepared.
  const std::string definition = R"([INSTAL_1]
KDEDIT=3
KE_DB=BDU
KE_TYP_1=3
KE_EX1_1=UPDATE PARAM SET HODNOTA =§WHERE ID = 1
KE_TYP_2=1
KE_EX1_2=UPDATE PARAM SET HODNOTA =§WHERE ID = 2
KE_TYP_3=3
KE_EX1_3=UPDATE PARAM SET HODNOTA =§WHERE ID = 3
)";
  // Each case scripts the one answer to the prompt, the prompt text expected, and how many
  // statements the server receives, not counting the login.
  struct Case {
    std::vector<ConfigInput> inputs;
    bool answer;
    std::string question;
    std::size_t statements;
  };
  const Case cases[] = {
      {inputs({"a", "dva", "c"}), true, "Hodnota položky 2: dva nie je číslo. Mám pokračovať?", 1},
      {inputs({"a", "2"}), true, "Položka 3 nemá zadanú hodnotu. Mám pokračovať?", 2},
      {inputs({"a", "2"}), false, "Položka 3 nemá zadanú hodnotu. Mám pokračovať?", 2},
  };
  // Each case gets its own server and environment, so statement counts do not carry over between
  // cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    TdsServer server(kConfigData, {{"sa", "heslo"}});
    DbStepsEnv env(server, {{"BDU", "KONFIG"}});
    env.state.config_inputs = c.inputs;
    env.definition(definition);
    env.ui.answers = {c.answer};
    auto family = make_kdedit_family();
    const auto outcome = env.run(*family);
    // The answer becomes the family's result: Yes lets the outer run go on, No stops it. The
    // failure flag is set either way.
    EXPECT_EQ(outcome.go_on, c.answer);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(env.ui.texts(), std::vector<std::string>{c.question});
    // The family ends at the prompt whatever the answer. In the first case, Yes still leaves item
    // 3 and its input "c" unused, so only item 1's statement runs.
    EXPECT_EQ(server.statements().size(), c.statements);
  }
}

// Whole numbers accept only decimal digits, so "$FF" and "0x10" are refused. A decimal of 1
// followed by 309 zeros lies beyond a double and is refused. 1 followed by 20 zeros is accepted
// and written out in full, not in exponent form.
TEST(KdEdit, NumbersAreDecimalAndFinite) {
  struct Case {
    int type;
    std::string input;
    std::string statement;  // empty: "not a number" and nothing runs
  };
  const Case cases[] = {
      {1, "$FF", ""},
      {1, "0x10", ""},
      {2, "1" + std::string(309, '0'), ""},
      {2, "1" + std::string(20, '0'), "UPDATE PARAM SET HODNOTA = 100000000000000000000 WHERE ID = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TdsServer server(kConfigData, {{"sa", "heslo"}});
    DbStepsEnv env(server, {{"BDU", "KONFIG"}});
    env.state.config_inputs = inputs({c.input});
    env.definition("[INSTAL_1]\nKDEDIT=1\nKE_DB=BDU\nKE_TYP_1=" + std::to_string(c.type) +
                   "\nKE_EX1_1=UPDATE PARAM SET HODNOTA =§WHERE ID = 1\n");
    // Yes to the not-a-number prompt keeps go_on true, while the failure flag still shows the
    // refusal.
    env.ui.answers = {true};
    auto family = make_kdedit_family();
    const auto outcome = env.run(*family);
    EXPECT_TRUE(outcome.go_on);
    if (c.statement.empty()) {
      EXPECT_TRUE(outcome.failed);
      EXPECT_EQ(env.ui.texts(),
                std::vector<std::string>{"Hodnota položky 1: " + c.input + " nie je číslo. Mám pokračovať?"});
      // A refused value means no statement reaches the server.
      EXPECT_TRUE(server.statements().empty());
    } else {
      EXPECT_FALSE(outcome.failed);
      EXPECT_EQ(server.statements(), std::vector<std::string>{c.statement});
    }
  }
}

// Neither section runs anything. INSTAL_1 names BOD, which the system configuration lacks.
// INSTAL_2 is run after show_sql is cleared. Both return go_on true without a question.
TEST(KdEdit, NothingWithoutTheSqlParametersOrAnUnknownDatabase) {
  TdsServer server(kConfigData, {{"sa", "heslo"}});
  DbStepsEnv env(server, {{"BDU", "KONFIG"}});
  env.state.config_inputs = inputs({"a"});
  env.definition("[INSTAL_1]\nKDEDIT=1\nKE_DB=BOD\nKE_TYP_1=3\nKE_EX1_1=UPDATE PARAM SET HODNOTA =§\n"
                 "[INSTAL_2]\nKDEDIT=1\nKE_DB=BDU\nKE_TYP_1=3\nKE_EX1_1=UPDATE PARAM SET HODNOTA =§\n");
  auto family = make_kdedit_family();
  EXPECT_TRUE(env.run(*family, "INSTAL_1").go_on);  // BOD is not configured
  // Clearing show_sql is the only difference for INSTAL_2, whose BDU does name KONFIG.
  env.state.show_sql = 0;
  EXPECT_TRUE(env.run(*family, "INSTAL_2").go_on);
  // Not even a login reaches the server.
  EXPECT_TRUE(server.journal().empty());
  EXPECT_TRUE(env.ui.shown.empty());
}

// The fixture enables the listing file at <dir>/vypis.txt and defines four groups: INSTAL_2 items
// 3 and 5 (the empty element of "3,,5" is skipped), INSTAL_3 items 4 and 1, INSTAL_4 on the
// unknown database BOD, and INSTAL_2 again with a blank item list.
class SubVyp : public ::testing::Test {
 protected:
  SubVyp() : server(kConfigData, {{"sa", "heslo"}}), env(server, {{"BDU", "KONFIG"}}) {
    env.state.show_listing_file = 1;
    env.state.listing_file_path = env.dir / "vypis.txt";
    env.definition(R"([SETUP]
NAZOV_OKNA=Inštalácia Parelia
[INSTAL_1]
SUBVYP=4
SV_KE_S_1=INSTAL_2
SV_KE_P_1=3,,5
SV_KE_S_2=INSTAL_3
SV_KE_P_2=4,1
SV_KE_S_3=INSTAL_4
SV_KE_P_3=1
SV_KE_S_4=INSTAL_2
SV_KE_P_4=  
[INSTAL_2]
KE_DB=BDU
NAZOV=Sklad
KE_NAZ_3=Mesto
KE_VST_3=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 3
KE_NAZ_5=Sadzba
KE_VST_5=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 5
[INSTAL_3]
KE_DB=BDU
NAZOV=Účty
KE_NAZ_4=Prázdna
KE_VST_4=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 4
KE_NAZ_1=Chýbajúca
KE_VST_1=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 99
[INSTAL_4]
KE_DB=BOD
NAZOV=Bez databázy
KE_NAZ_1=Nič
KE_VST_1=SELECT 1 AS VSTUP
)");
  }

  // server is declared before env, so it is constructed first; env's constructor reads
  // server.prefix().
  TdsServer server;
  DbStepsEnv env;
};

TEST_F(SubVyp, ListsTheGroupsOverOneConnection) {
  auto family = make_subvyp_family();
  const auto outcome = env.run(*family);

  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  // The counting pass adds no steps for SUBVYP.
  EXPECT_EQ(outcome.counted, 0);
  // The header stamp comes from the same instant clock the run reads, so the test can predict it
  // exactly.
  const std::string stamp = short_date(env.clock.wall) + " " + long_time(env.clock.wall);
  // The file is CP1250 with CRLF endings: the window title, the date line, then for each group a
  // blank line, the group's NAZOV, a dashed rule and "name: value" lines. The NULL of ID 4 gives
  // an empty value. ID 99 returns no row and prints no line. INSTAL_4 and the blank-listed fourth
  // group add nothing.
  const std::string expected = utf8_to_cp1250(
      "Inštalácia Parelia\r\n"
      "Dátum a čas výpisu: " + stamp + "\r\n"
      "\r\nSklad\r\n-----------------------------------------------\r\n"
      "Mesto: Košice\r\nSadzba: 12.5\r\n"
      "\r\nÚčty\r\n-----------------------------------------------\r\n"
      "Prázdna: \r\n");
  EXPECT_EQ(env.dir.read("vypis.txt"), expected);
  EXPECT_EQ(server.logins(), 1);  // two groups of BDU on one connection
  // Only the BDU queries are sent, in listing order; the SELECT 1 of INSTAL_4 never reaches the
  // server.
  EXPECT_EQ(server.statements(),
            (std::vector<std::string>{"SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 3",
                                      "SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 5",
                                      "SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 4",
                                      "SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 99"}));
  // The connection line carries 4, the number of groups, as its position prefix.
  EXPECT_EQ(env.host.progress_lines[0], "4: Pripájam sa na databázu: " + server.prefix() + "KONFIG");
  // Each listed item is reported as its number out of 4, with section, item number and name.
  EXPECT_EQ(env.host.progress_lines[1], "1z4: Vypisujem položku INSTAL_2 3 s názvom: Mesto");
  EXPECT_TRUE(env.ui.shown.empty());
}

// Declining to overwrite clears listing_file_path. A second run in the same state then asks
// nothing, writes nothing and opens no connection.
TEST_F(SubVyp, NoToTheOverwriteQuestionKeepsTheFileForTheWholeRun) {
  env.dir.write("vypis.txt", "povodny");
  env.ui.answers = {false};
  auto family = make_subvyp_family();
  EXPECT_TRUE(env.run(*family).go_on);
  EXPECT_TRUE(env.run(*family).go_on);  // a later section of the same run

  // Only one question is asked across both runs, under the caption of the data listing.
  ASSERT_EQ(env.ui.shown.size(), 1u);
  EXPECT_EQ(env.ui.shown[0].caption, "Výpis dát");
  EXPECT_EQ(env.ui.shown[0].text, "Súbor: " + env.dir / "vypis.txt" + " existuje. Chcete ho prepísať?");
  EXPECT_EQ(env.dir.read("vypis.txt"), "povodny");
  EXPECT_TRUE(env.state.listing_file_path.empty());
  EXPECT_TRUE(server.journal().empty());
}

// The listing path lies in a folder that does not exist. The only question is the creation error;
// Yes keeps go_on true, the failure flag is set, and no connection is made.
TEST_F(SubVyp, AListingFileThatCannotBeMadeIsAFailureTheUserHears) {
  env.state.listing_file_path = env.dir / "chyba/vypis.txt";
  env.ui.answers = {true};
  auto family = make_subvyp_family();
  const auto outcome = env.run(*family);
  EXPECT_TRUE(outcome.go_on);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(env.ui.texts(), std::vector<std::string>{"Nastala chyba pri vytváraní súboru " +
                                                     env.dir / "chyba/vypis.txt" +
                                                     ". Mám pokračovať?"});
  EXPECT_TRUE(server.journal().empty());
}

TEST_F(SubVyp, AnElementThatIsNoNumberEndsTheRunWithTheFileClosed) {
  // This definition replaces the fixture's, while the listing settings from the constructor stay.
  env.definition(R"([INSTAL_1]
SUBVYP=1
SV_KE_S_1=INSTAL_2
SV_KE_P_1=3,x
[INSTAL_2]
KE_DB=BDU
NAZOV=Sklad
KE_NAZ_3=Mesto
KE_VST_3=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 3
)");
  auto family = make_subvyp_family();
  const auto outcome = env.run(*family);
  // Element "x" is no number: the run stops with go_on false and asks no question.
  EXPECT_FALSE(outcome.go_on);
  EXPECT_TRUE(outcome.failed);
  // Element 3 was already written and the file closed. The search stops at "Ko" because the rest
  // of "Košice" is stored in CP1250, not in the UTF-8 of this source.
  EXPECT_NE(env.dir.read("vypis.txt").find("Mesto: Ko"), std::string::npos);
  EXPECT_TRUE(env.ui.shown.empty());
}

}  // namespace
}  // namespace parelia::testing
