// DBCREATE, DBEDIT and DBRESTORE against the TDS test server through the
// real FreeTDS driver, with the statements read back from its journal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "db_steps_env.h"
#include "engine/families.h"

namespace parelia::testing {
namespace {

// Four company databases follow the system seed, with differing STAV tables so that a test query
// can tell them apart. FIRMA_A holds "1", FIRMA_B holds "1 " with a trailing blank, FIRMA_C has an
// empty table and FIRMA_D has no STAV at all.
const std::string kCompanies = system_database_seed() + R"(
-- database: FIRMA_A
CREATE TABLE STAV (TEST TEXT);
INSERT INTO STAV VALUES ('1');
CREATE TABLE T (ID INTEGER, A TEXT);
-- database: FIRMA_B
CREATE TABLE STAV (TEST TEXT);
INSERT INTO STAV VALUES ('1 ');
CREATE TABLE T (ID INTEGER, A TEXT);
-- database: FIRMA_C
CREATE TABLE STAV (TEST TEXT);
CREATE TABLE T (ID INTEGER, A TEXT);
-- database: FIRMA_D
CREATE TABLE T (ID INTEGER, A TEXT);
)";

// The lookup that DBEDIT sends to SYSDB. It shows up twice in each journal: once while the steps
// are counted and once while they run.
const std::string kLookup = "select DATABAZA from BKDS";

// The journal from entry `from` on.
std::vector<JournalEntry> journal_from(const TdsServer& server, std::size_t from) {
  const auto all = server.journal();
  // The start is clamped to the journal's size, so a `from` past the end yields an empty vector
  // instead of an iterator beyond end().
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

// Item 1 picks databases by type and has two commands; item 2 names one database. DE_EX_1_2_1 and
// DE_EX_1_2_2 are joined into one batch, while DE_EX_1_2_4 never reaches the server because
// DE_EX_1_2_3 is missing: a command's lines are read only up to the first gap.
TEST(DbEdit, ByTypeOverEveryDatabaseThenByName) {
  // Only the login sa with password heslo is accepted by the server.
  TdsServer server(kCompanies, {{"sa", "heslo"}});
  DbStepsEnv env(server);
  env.definition(R"([INSTAL_1]
DBEDIT=2
DE_TYP_1=BKD
DE_EXPOC_1=2
DE_EX_1_1_1=INSERT INTO T VALUES (1, 'a')
DE_EX_1_2_1=UPDATE T SET A = 'b'
DE_EX_1_2_2=WHERE ID = 1
DE_EX_1_2_4=DELETE FROM T
DE_NAME_2=FIRMA_D
DE_TYP_2=BKD
DE_EXPOC_2=1
DE_EX_2_1_1=INSERT INTO T VALUES (2, 'd')
)");
  auto family = make_dbedit_family();
  const auto outcome = env.run(*family);

  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  // Three databases of type BKD times DE_EXPOC_1, plus one named database.
  EXPECT_EQ(outcome.counted, 3 * 2 + 1);
  // Each statement sent to a company database advances the progress once, so 3 × 2 + 1 gives 7,
  // the same as the count.
  EXPECT_EQ(outcome.advanced, 7);
  const std::string batch = "UPDATE T SET A = 'b'\r\nWHERE ID = 1";
  // The counting pass and the running pass each log into SYSDB and list the databases before any
  // company database is touched.
  std::vector<JournalEntry> expected = {{"SYSDB", "LOGIN sa"}, {"SYSDB", kLookup},  // counting
                                        {"SYSDB", "LOGIN sa"}, {"SYSDB", kLookup}};
  for (const char* company : {"FIRMA_A", "FIRMA_B", "FIRMA_C"}) {
    expected.push_back({company, "LOGIN sa"});
    expected.push_back({company, "INSERT INTO T VALUES (1, 'a')"});
    expected.push_back({company, batch});
  }
  expected.push_back({"FIRMA_D", "LOGIN sa"});
  expected.push_back({"FIRMA_D", "INSERT INTO T VALUES (2, 'd')"});
  EXPECT_EQ(server.journal(), expected);

  // Connect lines carry the server's prefix before the database name. "1/2" is item of items, and
  // "1z2/2z2" is item of items, then command of the item's commands.
  const std::string p = server.prefix();
  const std::vector<std::string> lines = {
      "Pripájam sa na databázu: " + p + "SYSDB",
      "Pripájam sa na databázu: " + p + "SYSDB",
      "1/2: Pripájam sa na databázu: " + p + "FIRMA_A",
      "1z2/1z2: Upravujem databázu FIRMA_A príkazom: INSERT INTO T VALUES (1, 'a')",
      "1z2/2z2: Upravujem databázu FIRMA_A príkazom: " + batch,
      "1/2: Pripájam sa na databázu: " + p + "FIRMA_B",
      "1z2/1z2: Upravujem databázu FIRMA_B príkazom: INSERT INTO T VALUES (1, 'a')",
      "1z2/2z2: Upravujem databázu FIRMA_B príkazom: " + batch,
      "1/2: Pripájam sa na databázu: " + p + "FIRMA_C",
      "1z2/1z2: Upravujem databázu FIRMA_C príkazom: INSERT INTO T VALUES (1, 'a')",
      "1z2/2z2: Upravujem databázu FIRMA_C príkazom: " + batch,
      "2/2: Pripájam sa na databázu: " + p + "FIRMA_D",
      "2z2/1z1: Upravujem databázu FIRMA_D príkazom: INSERT INTO T VALUES (2, 'd')",
  };
  EXPECT_EQ(env.host.progress_lines, lines);
  // Nothing failed, so no question was asked.
  EXPECT_TRUE(env.ui.shown.empty());
}

// Command 1 is gated by a test query. Command 2 runs a file from the program folder, and command 3
// names a file that does not exist.
TEST(DbEdit, TestQueryAndCommandFiles) {
  TdsServer server(kCompanies, {{"sa", "heslo"}});
  DbStepsEnv env(server);
  // The blank lines between the statements and the final newline are dropped, and the statements
  // are rejoined with CRLF into one batch (see `commands`).
  env.dir.write("prog/sql/prikazy.sql",
                "INSERT INTO T VALUES (7, 'x');\r\n\r\n\nINSERT INTO T VALUES (8, 'y');\n");
  env.definition(R"([INSTAL_1]
DBEDIT=1
DE_TYP_1=BKD
DE_EXPOC_1=3
DE_EXI_1_1=SELECT TEST FROM STAV
DE_EX_1_1_1=INSERT INTO T VALUES (1, 'test')
DE_EXU_1_2=sql/prikazy.sql
DE_EXU_1_3=sql/chyba.sql
)");
  auto family = make_dbedit_family();
  const auto outcome = env.run(*family);

  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  // Three databases times DE_EXPOC_1 = 3 commands gives 9, whether or not the test query let
  // command 1 run.
  EXPECT_EQ(outcome.advanced, 9);
  const std::string commands = "INSERT INTO T VALUES (7, 'x');\r\nINSERT INTO T VALUES (8, 'y');";
  // FIRMA_A's TEST is "1"; FIRMA_B's is "1" and a blank; FIRMA_C has no row.
  const std::vector<std::string> expected = {
      kLookup, kLookup,
      "SELECT TEST FROM STAV", "INSERT INTO T VALUES (1, 'test')", commands,
      "SELECT TEST FROM STAV", commands,
      "SELECT TEST FROM STAV", commands};
  // statements() holds only the text that was sent; unlike the journal, it has no LOGIN entries.
  // Only FIRMA_A's value passes the test, so only there does the INSERT follow the SELECT. The
  // missing chyba.sql sends nothing and raises no question.
  EXPECT_EQ(server.statements(), expected);
  const auto& lines = env.host.progress_lines;
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 8),
            (std::vector<std::string>{
                "1z1/1z3:  Spúšťam príkaz s podmienkou: SELECT TEST FROM STAV",
                "1z1/1z3: Upravujem databázu FIRMA_A príkazom: INSERT INTO T VALUES (1, 'test')",
                "1z1/2z3: Načítavam príkazový súbor: sql/prikazy.sql",
                "1z1/2z3: Upravujem databázu FIRMA_A príkazom zo súboru: sql/prikazy.sql",
                "1/1: Pripájam sa na databázu: " + server.prefix() + "FIRMA_B"}));
  EXPECT_TRUE(env.ui.shown.empty());
}

// Item 1 names a database the server lacks. Item 2's test query fails, which skips its command 1.
// Its command 2 has both a line and a file, and they are sent in that order. The line fails
// because table CHYBA does not exist.
TEST(DbEdit, FailuresAnsweredYesGoOnAndNoStops) {
  const std::string definition = R"([INSTAL_1]
DBEDIT=3
DE_NAME_1=NEEXISTUJE
DE_EXPOC_1=1
DE_EX_1_1_1=INSERT INTO T VALUES (1, 'x')
DE_NAME_2=FIRMA_A
DE_EXPOC_2=2
DE_EXI_2_1=SELECT 1 AS INE
DE_EX_2_1_1=INSERT INTO T VALUES (2, 'skipped')
DE_EX_2_2_1=INSERT INTO CHYBA VALUES (1)
DE_EXU_2_2=prikazy.sql
DE_NAME_3=FIRMA_B
DE_EXPOC_3=1
DE_EX_3_1_1=INSERT INTO T VALUES (3, 'z')
)";
  const std::string p_text = "Pripojenie na databázu: ";
  // One run: the Yes/No answers handed out in turn, the expected go_on, the statements that reach
  // the server and how many questions were shown.
  struct Case {
    std::deque<bool> answers;
    bool go_on;
    std::vector<std::string> statements;
    std::size_t questions;
  };
  // All Yes reaches item 3. A No at the first question sends nothing. A No at the third question
  // stops before the file's INSERT and before item 3.
  const Case cases[] = {
      {{true, true, true}, true,
       {"SELECT 1 AS INE", "INSERT INTO CHYBA VALUES (1)", "INSERT INTO T VALUES (9, 'f')",
        "INSERT INTO T VALUES (3, 'z')"},
       3},
      {{false}, false, {}, 1},
      {{true, true, false}, false, {"SELECT 1 AS INE", "INSERT INTO CHYBA VALUES (1)"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.questions);
    TdsServer server(kCompanies, {{"sa", "heslo"}});
    DbStepsEnv env(server);
    env.dir.write("prog/prikazy.sql", "INSERT INTO T VALUES (9, 'f')\r\n");
    env.definition(definition);
    env.ui.answers = c.answers;
    auto family = make_dbedit_family();
    const auto outcome = env.run(*family, "INSTAL_1", false);

    EXPECT_EQ(outcome.go_on, c.go_on);
    // The connection to NEEXISTUJE fails in every case, so the run is marked failed even when
    // every answer goes on.
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(server.statements(), c.statements);
    const std::vector<std::string> questions = {
        p_text + server.prefix() + "NEEXISTUJE sa nepodarilo Mám pokračovať?",
        "Pri teste databázy FIRMA_A príkazom: SELECT 1 AS INE vznikla chyba. Mám pokračovať?",
        "Pri úprave databázy FIRMA_A príkazom: INSERT INTO CHYBA VALUES (1) vznikla chyba. Mám "
        "pokračovať?"};
    // Each case has as many questions as answers it uses, all with the caption CHYBA, asked in the
    // order of the list below.
    ASSERT_EQ(env.ui.shown.size(), c.questions);
    for (std::size_t i = 0; i < c.questions; ++i) {
      EXPECT_EQ(env.ui.shown[i].caption, "CHYBA");
      EXPECT_EQ(env.ui.shown[i].text, questions[i]);
    }
  }
}

// Item 1 builds its connection from pieces, and its command 1_3 repeats 1_1, so the second CREATE
// fails; the missing 1_2 is passed over without a question. Item 2 has no connection string. Item
// 3 points at port 1 with a two-second timeout, so its connect fails.
TEST(DbCreate, ComposedConnectionStatementsAndPrompts) {
  TdsServer server(kCompanies, {{"sa", "heslo"}});
  DbStepsEnv env(server);
  // The server part of composed connection strings, aimed at the test server's port.
  env.state.sql_server = "127.0.0.1," + std::to_string(server.port());
  env.definition(R"([INSTAL_1]
DBCREATE=3
DC_CONECT_1=Provider=SQLOLEDB.1;User ID=
DC_CONECT_SU_1=;Password=
DC_CONECT_SP_1=;Data Source=
DC_CONECT_SS_1=;Initial Catalog=master
DC_EXPOC_1=3
DC_EX_1_1=CREATE TABLE NOVA (ID INTEGER)
DC_EX_1_3=CREATE TABLE NOVA (ID INTEGER)
DC_EXPOC_2=1
DC_EX_2_1=CREATE TABLE DRUHA (ID INTEGER)
DC_CONECT_3=Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;Connect Timeout=2;Initial Catalog=
DC_USER_3=iny
DC_EXPOC_3=1
DC_EX_3_1=CREATE TABLE TRETIA (ID INTEGER)
)");
  env.ui.answers = {true, true, true};
  auto family = make_dbcreate_family();
  const auto outcome = env.run(*family);

  const std::string composed = "Provider=SQLOLEDB.1;User ID=sa;Password=heslo;Data Source=127.0.0.1," +
                               std::to_string(server.port()) + ";Initial Catalog=master";
  EXPECT_TRUE(outcome.go_on);
  // failed is set by the three failures, but go_on stays true because all three answers were Yes.
  EXPECT_TRUE(outcome.failed);
  // The counts are the sum of DC_EXPOC: 3 + 1 + 1.
  EXPECT_EQ(outcome.counted, 5);
  EXPECT_EQ(outcome.advanced, 2);  // once per item that connects
  const std::vector<JournalEntry> journal = {{"master", "LOGIN sa"},
                                             {"master", "CREATE TABLE NOVA (ID INTEGER)"},
                                             {"master", "CREATE TABLE NOVA (ID INTEGER)"}};
  EXPECT_EQ(server.journal(), journal);
  EXPECT_EQ(env.ui.texts(),
            (std::vector<std::string>{
                "Pri tvorbe databázy príkazom: CREATE TABLE NOVA (ID INTEGER) vznikla chyba. Mám "
                "pokračovať?",
                "Nezadaný parameter konekt v DB Create. Inicializácia DB sa nevykoná. Mám "
                "pokračovať?",
                // Composed as well: the pieces follow the user, password and server.
                "Pripojenie na databázu: Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;Connect "
                "Timeout=2;Initial Catalog=saheslo" +
                    env.state.sql_server + " sa nepodarilo Mám pokračovať?"}));
  // The first progress line shows the composed string: DC_CONECT, user, DC_CONECT_SU, password,
  // DC_CONECT_SP, server, DC_CONECT_SS.
  EXPECT_EQ(env.host.progress_lines.front(), "Pripájam sa na databázu: " + composed);
  EXPECT_EQ(env.host.progress_lines[1], "Vytváram databázu príkazom: CREATE TABLE NOVA (ID INTEGER)");
}

// An ODBC string names its own catalogue; nothing is appended to it.
TEST(DbCreate, AnOdbcConnectionStringGoesToTheDriverAsItStands) {
  TdsServer server(kCompanies, {{"sa", "heslo"}});
  DbStepsEnv env(server);
  // The steps run with show_sql set to 0.
  env.state.show_sql = 0;
  const std::string odbc = "DRIVER=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(server.port()) +
                           ";TDS_Version=7.4;Database=master";
  // The login comes from DC_USER_1 and DC_PASS_1; the journal shows it as LOGIN sa.
  env.definition("[INSTAL_1]\nDBCREATE=1\nDC_CONECT_1=" + odbc +
                 "\nDC_USER_1=sa\nDC_PASS_1=heslo\nDC_EXPOC_1=1\nDC_EX_1_1=CREATE TABLE NOVA (ID INTEGER)\n");
  auto family = make_dbcreate_family();
  const auto outcome = env.run(*family);

  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  // The streamed text is evaluated only when the expectation fails, and only then does shown hold
  // a question, so front() has an element to return.
  EXPECT_TRUE(env.ui.shown.empty()) << env.ui.texts().front();
  const std::vector<JournalEntry> journal = {{"master", "LOGIN sa"}, {"master", "CREATE TABLE NOVA (ID INTEGER)"}};
  EXPECT_EQ(server.journal(), journal);
  EXPECT_EQ(env.host.progress_lines.front(), "Pripájam sa na databázu: " + odbc);
}

// DBRESTORE with the server's drive C: mapped onto the server's own folder,
// so that the copy of the backup lies where the server reads it.
class DbRestore : public ::testing::Test {
 protected:
  // sysdatabases lists FIRMA_A, so a restore by that name can be sent. server_path carries
  // surrounding blanks and a doubled trailing backslash so that the tests can check its
  // normalising. The backup sits under the installer's program folder.
  DbRestore()
      : server(system_database_seed() + "INSERT INTO sysdatabases VALUES ('FIRMA_A', 'C:\\a.mdf');",
               {{"sa", "heslo"}}),
        env(server) {
    std::filesystem::create_directories(server.folder() / "C");
    // PARELIA_DRIVE_C maps the drive C: onto server.folder()/C, so the Windows-style server path
    // lands in a real folder.
    setenv("PARELIA_DRIVE_C", (server.folder() / "C").c_str(), 1);
    env.state.server_path = "  C:\\Server\\Data\\\\ ";
    env.state.show_server_path = 1;
    env.dir.write("prog/zalohy/firma.bak", "backup");
  }
  // The mapping is removed so that tests run later in the same process do not see it.
  ~DbRestore() override { unsetenv("PARELIA_DRIVE_C"); }

  // The file that C:\Server\Data\dbres.bak names under the drive mapping, which is where the
  // backup's copy is placed.
  std::filesystem::path copy_on_server() const {
    return server.folder() / "C" / "Server" / "Data" / "dbres.bak";
  }

  TdsServer server;
  DbStepsEnv env;
};

// A copy left from an earlier run already lies where the new copy goes. Entry 1 picks its database
// by the type code BDS, which resolves to SYSDB in the RESTORE below; entry 2 names FIRMA_A.
TEST_F(DbRestore, ByTypeCodeOverALeftoverCopy) {
  std::filesystem::create_directories(copy_on_server().parent_path());
  std::ofstream(copy_on_server()) << "left over";
  env.definition(R"([INSTAL_1]
DBRESTORE=1
DR_USER_1=sa
DR_PASS_1=heslo
DR_EXPOC_1=2
DR_SUB_1_1=zalohy\firma.bak
DR_TYP_1_1=BDS
DR_SUB_1_2=zalohy\firma.bak
DR_NAME_1_2=FIRMA_A
)");
  auto family = make_dbrestore_family();
  const auto outcome = env.run(*family);

  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(outcome.counted, 2);
  EXPECT_EQ(env.state.server_path, "C:\\Server\\Data\\");
  const std::string copy = "C:\\Server\\Data\\dbres.bak";
  std::vector<std::string> restores;
  // rfind starting at position 0 matches only at the start, so this keeps the statements that
  // begin with RESTORE.
  for (const auto& text : server.statements())
    if (text.rfind("RESTORE", 0) == 0) restores.push_back(text);
  EXPECT_EQ(restores,
            (std::vector<std::string>{
                "RESTORE DATABASE [SYSDB] FROM  DISK = N'" + copy +
                    "' WITH  FILE = 1,  NOUNLOAD, REPLACE, STATS = 10",
                "RESTORE DATABASE [FIRMA_A] FROM  DISK = N'" + copy +
                    "' WITH  FILE = 1,  NOUNLOAD, REPLACE, STATS = 10"}));
  // The copy is removed after the restores, so even the leftover from before is gone.
  EXPECT_FALSE(std::filesystem::exists(copy_on_server()));
  EXPECT_EQ(env.host.progress_lines.front(),
            "Kopírujem súbor: " + env.state.installer_dir + "zalohy\\firma.bak do " + copy);
  EXPECT_TRUE(env.ui.shown.empty());
}

// A read-only backup gives a copy that is made writable, so it can be
// restored from and removed afterwards.
TEST_F(DbRestore, AReadOnlyBackupIsRestoredAndItsCopyRemoved) {
  ::chmod((env.dir / "prog/zalohy/firma.bak").c_str(), 0444);
  env.definition("[INSTAL_1]\nDBRESTORE=1\nDR_USER_1=sa\nDR_PASS_1=heslo\nDR_EXPOC_1=1\n"
                 "DR_SUB_1_1=zalohy\\firma.bak\nDR_NAME_1_1=FIRMA_A\n");
  auto family = make_dbrestore_family();
  const auto outcome = env.run(*family);
  EXPECT_TRUE(outcome.go_on);
  EXPECT_FALSE(outcome.failed);
  EXPECT_TRUE(env.ui.shown.empty());
  std::size_t restores = 0;
  // Adding the bool counts 1 for each statement that starts with RESTORE.
  for (const auto& text : server.statements()) restores += text.rfind("RESTORE", 0) == 0;
  EXPECT_EQ(restores, 1u);
  EXPECT_FALSE(std::filesystem::exists(copy_on_server()));
}

TEST_F(DbRestore, SkippedWithoutAServerFolder) {
  env.definition("[INSTAL_1]\nDBRESTORE=1\nDR_USER_1=sa\nDR_EXPOC_1=1\nDR_SUB_1_1=zalohy\\firma.bak\n"
                 "DR_NAME_1_1=FIRMA_A\n");
  // Variant 0 has no server path. Variant 1 has a path (set at the end of variant 0) but
  // show_server_path off. Either way nothing is counted, sent or asked.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    if (variant == 0) env.state.server_path.clear();
    else env.state.show_server_path = 0;
    auto family = make_dbrestore_family();
    const auto outcome = env.run(*family);
    EXPECT_TRUE(outcome.go_on);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.counted, 0);
    EXPECT_TRUE(server.journal().empty());
    EXPECT_TRUE(env.ui.shown.empty());
    env.state.server_path = "C:\\Server\\";
  }
}

TEST_F(DbRestore, AServerFolderThatCannotBeMadeEndsTheRunAsAFailure) {
  // No PARELIA_DRIVE_Q is set, so the folder cannot be created. The run stops as failed without
  // asking.
  env.state.server_path = "Q:\\nikde\\";  // an unmapped drive
  env.definition("[INSTAL_1]\nDBRESTORE=1\nDR_USER_1=sa\nDR_EXPOC_1=1\nDR_SUB_1_1=zalohy\\firma.bak\n"
                 "DR_NAME_1_1=FIRMA_A\n");
  auto family = make_dbrestore_family();
  const auto outcome = env.run(*family);
  EXPECT_FALSE(outcome.go_on);
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(env.ui.shown.empty());
  EXPECT_TRUE(server.journal().empty());
}

// Entry 1's backup file is missing and entry 2 has no database name or type. Entry 3 names a
// database the server lacks: it first gives a notice without a question, then fails its restore.
TEST_F(DbRestore, MissingBackupEmptyParameterAndRefusedRestore) {
  env.definition(R"([INSTAL_1]
DBRESTORE=1
DR_USER_1=sa
DR_PASS_1=heslo
DR_EXPOC_1=3
DR_SUB_1_1=zalohy\ina.bak
DR_NAME_1_1=FIRMA_A
DR_SUB_1_2=zalohy\firma.bak
DR_SUB_1_3=zalohy\firma.bak
DR_NAME_1_3=NEZNAMA
)");
  env.ui.answers = {true, true, true, true};
  auto family = make_dbrestore_family();
  const auto outcome = env.run(*family);
  EXPECT_TRUE(outcome.go_on);
  EXPECT_TRUE(outcome.failed);
  const std::string source = env.state.installer_dir + "zalohy\\";
  EXPECT_EQ(env.ui.texts(),
            (std::vector<std::string>{
                "Neexistuje súbor " + source +
                    "ina.bak z ktorého sa má importovať databáza. Import sa nevykoná. Mám "
                    "pokračovať?",
                "Niektorý s prametrov pre import databázy zo súboru " + source +
                    "firma.bak je prázdny. Import sa nevykoná. Mám pokračovať?",
                "Nepodarilo sa zistiť cestu k súborom servera. Príkaz nebude vykonaný.",
                "Pri importe databázy zo súboru: " + source +
                    "firma.bak vznikla chyba. Mám pokračovať?"}));
  // The copy is removed even when the restore failed.
  EXPECT_FALSE(std::filesystem::exists(copy_on_server()));
}

}  // namespace
}  // namespace parelia::testing
