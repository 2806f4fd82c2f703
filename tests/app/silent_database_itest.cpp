// The real program in silent mode (111) running a script of database steps
// against the TDS test server: a database created and edited, configuration
// inputs written into it and listed, and the same run with the server gone
// half-way.
#include <gtest/gtest.h>

#include "lib/encoding.h"
#include "support/installation.h"
#include "support/tds_server.h"

namespace parelia::testing {
namespace {

// `listing` is the listing file's name; `listing_place` how SHOW_SV finds it.
std::string definition(const Installation& inst, const TdsServer& server, const std::string& listing,
                       const std::string& listing_place) {
  // The definition as UTF-8 text, converted to cp1250 before it is written. KE_TYP 1 replaces §
  // with " 0 ", and KE_TYP 5 replaces it with the quoted content of hodnota.txt. The journal shows
  // "UPDATE PARAM SET HODNOTA = 0 WHERE ID = 1" and 'O''Neil' with the quote doubled.
  return "[SETUP]\r\nNAZOV_OKNA=Inštalácia Parelia\r\nSQL_SERVER=" + server.prefix() +
         "\r\nSQL_USER=sa\r\nSQL_PASS=heslo\r\nSUBOR_SUBVYP=" + listing + "\r\n"
         "[INSTAL_1]\r\nNAZOV=Databáza\r\nSHOW_CI=1\r\nCESTA_INSTALL=" + inst.dir / "install/" +
         "\r\nSHOW_CC=1\r\nCESTA_CONFIG=" + inst.dir / "system.ini" +
         "\r\nSHOW_SS=1\r\nSHOW_SV=" + listing_place + "\r\n"
         // The composed connection: the pieces follow user, password and server.
         "DBCREATE=1\r\nDC_CONECT_1=Provider=SQLOLEDB.1;Application Name=\r\n"
         "DC_CONECT_SU_1=;Workstation ID=\r\nDC_CONECT_SP_1=;\r\nDC_CONECT_SS_1=master\r\n"
         "DC_EXPOC_1=1\r\nDC_EX_1_1=CREATE DATABASE NOVA\r\n"
         "DBEDIT=1\r\nDE_NAME_1=NOVA\r\nDE_EXPOC_1=1\r\n"
         "DE_EX_1_1_1=CREATE TABLE PARAM (ID INTEGER, HODNOTA TEXT);\r\n"
         "DE_EX_1_1_2=INSERT INTO PARAM VALUES (1, 'stara'), (2, 'stara');\r\n"
         "KDEDIT=2\r\nKE_DB=BDU\r\nKE_TYP_1=1\r\nKE_EX1_1=UPDATE PARAM SET HODNOTA =§WHERE ID = 1\r\n"
         "KE_TYP_2=5\r\nKE_VST_2=hodnota.txt\r\nKE_EX1_2=UPDATE PARAM SET HODNOTA =§WHERE ID = 2\r\n"
         "SUBVYP=1\r\nSV_KE_S_1=INSTAL_2\r\nSV_KE_P_1=1,2\r\n"
         "[INSTAL_2]\r\nKE_DB=BDU\r\nNAZOV=Parametre\r\n"
         "KE_NAZ_1=Počet\r\nKE_VST_1=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 1\r\n"
         "KE_NAZ_2=Meno\r\nKE_VST_2=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 2\r\n";
}

struct SilentDatabaseRun {
  // The server accepts sa/heslo and takes optional faults; listing and listing_place default to
  // vypis.txt and "1".
  explicit SilentDatabaseRun(const TdsFaults& faults = {}, const std::string& listing = "vypis.txt",
                             const std::string& listing_place = "1")
      : server(TdsServer::kSystemSchema, {{"sa", "heslo"}}, faults), inst(kOnTerminal) {
    inst.dir.write("prog/instalator.INI", utf8_to_cp1250(definition(inst, server, listing, listing_place)));
    // BDU=NOVA is what KE_DB=BDU resolves to, which is why the KDEDIT and listing statements run
    // against NOVA in the journal.
    inst.dir.write("system.ini", "[DATABAZY]\r\nSQLK=" + server.prefix() + "\r\nBDS=SYSDB\r\nBDU=NOVA\r\n");
    // The file's CRLF is not part of the value written into PARAM for ID 2.
    inst.dir.write("install/hodnota.txt", "O'Neil\r\n");
  }
  TdsServer server;
  Installation inst;
};

TEST(SilentDatabaseRun, CreatesEditsWritesAndListsTheConfiguration) {
  SilentDatabaseRun s;
  ChildProcess run = s.inst.start({"111", "1"});
  EXPECT_EQ(run.wait(), 0) << run.out() << run.err();
  EXPECT_EQ(run.out(), "");

  // Each step logs in anew: once on master, then on NOVA for DBEDIT, for KDEDIT and for the
  // listing. The two DBEDIT statements go as one batch joined by CRLF.
  const std::vector<JournalEntry> expected = {
      {"master", "LOGIN sa"},
      {"master", "CREATE DATABASE NOVA"},
      {"NOVA", "LOGIN sa"},
      {"NOVA", "CREATE TABLE PARAM (ID INTEGER, HODNOTA TEXT);\r\n"
               "INSERT INTO PARAM VALUES (1, 'stara'), (2, 'stara');"},
      {"NOVA", "LOGIN sa"},
      {"NOVA", "UPDATE PARAM SET HODNOTA = 0 WHERE ID = 1"},
      {"NOVA", "UPDATE PARAM SET HODNOTA = 'O''Neil' WHERE ID = 2"},
      {"NOVA", "LOGIN sa"},
      {"NOVA", "SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 1"},
      {"NOVA", "SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 2"},
  };
  EXPECT_EQ(s.server.journal(), expected);

  const std::string listing = cp1250_to_utf8(s.inst.dir.read("install/vypis.txt"));
  // The listing starts with the window title. Only the part before "Dátum" is fixed by this test.
  EXPECT_EQ(listing.substr(0, listing.find("Dátum")), "Inštalácia Parelia\r\n");
  // The group heading comes from NAZOV in INSTAL_2, followed by a dash line and each KE_NAZ label
  // with the value its query returned.
  const std::string groups = "\r\n\r\nParametre\r\n-----------------------------------------------\r\n"
                             "Počet: 0\r\nMeno: O'Neil\r\n";
  ASSERT_GE(listing.size(), groups.size());
  EXPECT_EQ(listing.substr(listing.size() - groups.size()), groups);
}

TEST(SilentDatabaseRun, AServerGoneHalfWayEndsOnTheErrorPageWithoutHanging) {
  // The two prompts show that both updates failed. The server last received the first update, so
  // the second fails without reaching it. Yes answers the first prompt, and the end of input
  // counts as No for the second.
  SilentDatabaseRun s(TdsFaults{{}, "UPDATE PARAM"});
  // Yes at the first prompt, then the end of the input answers No.
  ChildProcess run = s.inst.start({"111", "1"}, "a\n");
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  EXPECT_EQ(run.out(),
            "[CHYBA] Pri úprave databázy NOVA príkazom: UPDATE PARAM SET HODNOTA = 0 WHERE ID = 1 "
            "vznikla chyba. Mám pokračovať?\n"
            "[CHYBA] Pri úprave databázy NOVA príkazom: UPDATE PARAM SET HODNOTA = 'O''Neil' WHERE "
            "ID = 2 vznikla chyba. Mám pokračovať?\n");
  const auto statements = s.server.statements();
  ASSERT_FALSE(statements.empty());
  EXPECT_EQ(statements.back(), "UPDATE PARAM SET HODNOTA = 0 WHERE ID = 1");
  // The run stops at the second No, before the listing is written.
  EXPECT_FALSE(s.inst.dir.exists("install/vypis.txt"));
}

TEST(SilentDatabaseRun, AListingFileOnAFullDiskEndsOnTheErrorPage) {
  // Every write to /dev/full fails as on a disk without free space.
  SilentDatabaseRun s(TdsFaults{}, "/dev/full", "3");
  ChildProcess run = s.inst.start({"111", "1"}, "a\n");
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), 1) << run.out() << run.err();
  EXPECT_EQ(run.out(), "[CHYBA] Nastala chyba pri vytváraní súboru /dev/full. Mám pokračovať?\n");
  // Every database step ran, up to the last listing query; only writing the file failed.
  EXPECT_EQ(s.server.statements().back(), "SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 2");
}

}  // namespace
}  // namespace parelia::testing
