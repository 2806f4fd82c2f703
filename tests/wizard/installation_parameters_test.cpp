/*
 * Drives the preparation of installation parameters on an engine harness with a fake SQL side and
 * a fake UI. The show modes of one INSTAL section decide where the install, server and
 * configuration folders, the SQL access and the listing file come from, and the KE_ keys give
 * configuration inputs their first values. Each test writes a definition file, calls
 * Priprava_instal_parametrov and reads the results from the installer state, whose fields persist
 * between calls on the same harness; the return value is the number of configuration inputs.
 */
#include "wizard/installation_parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "support/engine_harness.h"

namespace parelia {
namespace {

using testing::EngineHarness;

// Shared SETUP section: the SQL access values that show modes 1 and 2 copy, and the listing name
// vypis.txt, which modes 1 and 2 join to a folder and mode 3 leaves bare.
const std::string kSetup =
    "[SETUP]\nSQL_SERVER=Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=\nSQL_USER=sa\n"
    "SQL_PASS=heslo\nSUBOR_SUBVYP=vypis.txt\n";

// ci, cs, cc, ss and sv are written as SHOW_CI, SHOW_CS, SHOW_CC, SHOW_SS and SHOW_SV; the strings
// are the expected state after the call.
struct ShowCase {
  const char* name;
  int ci, cs, cc, ss, sv;
  std::string install, server, config;
  std::string sql_server, sql_user, sql_password;
  std::string listing_path;  // "<date>" stands for the generated name
};

// Every folder and access value starts as "old-..." so that the cases see
// which ones a show mode keeps.
TEST(InstallationParameters, ShowModesZeroToFourForEveryParameter) {
  const std::string ini_prefix = "Provider=SQLOLEDB.1;Data Source=cfg;Initial Catalog=";
  EngineHarness h;
  const std::string prog = h.state.installer_dir;
  h.dir.write("prog/config.ini", "[DATABAZY]\nSQLK=" + ini_prefix + "\n");
  const std::string setup_prefix = "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=";
  // Traced from the rows: mode 0 takes the installer folder for the install path, empties server,
  // configuration and SQL values and keeps the listing path. Mode 1 takes the CESTA_ and SETUP
  // values, and mode 2 differs only in joining the listing name to the server folder. Mode 3
  // copies the installer folder into server, then the server value into configuration, and reads
  // the SQL server from config.ini. Mode 4 keeps every old value. The last row shows SHOW_CC=3
  // copying an empty server folder as it is.
  const std::vector<ShowCase> cases{
      {"all 0", 0, 0, 0, 0, 0, prog, "", "", "", "", "", "old-list"},
      {"all 1", 1, 1, 1, 1, 1, "C:\\Parelia\\", "\\\\srv\\parelia\\", "\\\\srv\\cfg\\system.ini",
       setup_prefix, "sa", "heslo", "C:\\Parelia\\vypis.txt"},
      {"all 2", 2, 2, 2, 2, 2, "C:\\Parelia\\", "\\\\srv\\parelia\\", "\\\\srv\\cfg\\system.ini",
       setup_prefix, "sa", "heslo", "\\\\srv\\parelia\\vypis.txt"},
      {"all 3", 3, 3, 3, 3, 3, prog, prog, prog, ini_prefix, "kramarova", "kramarova", "vypis.txt"},
      {"all 4 keep the old values", 4, 4, 4, 4, 4, "old-i", "old-s", "old-c", "old-sql", "old-u",
       "old-p", "old-i<date>"},
      {"server as installer folder, configuration as server", 0, 3, 3, 0, 5, prog, prog, prog, "", "",
       "", "old-list"},
      {"configuration as an empty server folder", 1, 0, 3, 0, 0, "C:\\Parelia\\", "", "", "", "", "",
       "old-list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.definition(kSetup + "[INSTAL_1]\nSHOW_CI=" + std::to_string(c.ci) + "\nSHOW_CS=" +
                 std::to_string(c.cs) + "\nSHOW_CC=" + std::to_string(c.cc) + "\nSHOW_SS=" +
                 std::to_string(c.ss) + "\nSHOW_SV=" + std::to_string(c.sv) +
                 "\nCESTA_INSTALL=C:\\Parelia\\\nCESTA_SERVER=\\\\srv\\parelia\\\n"
                 "CESTA_CONFIG=\\\\srv\\cfg\\system.ini\n");
    auto& s = h.state;
    s.install_path = "old-i";
    s.server_path = "old-s";
    s.config_path = "old-c";
    s.sql_server = "old-sql";
    s.sql_user = "old-u";
    s.sql_password = "old-p";
    s.listing_file_path = "old-list";
    // Each case starts with no configuration file open.
    s.config_file.reset();
    s.config_file_open = false;

    // There is no KDEDIT key, so there are no configuration inputs and the result is 0.
    EXPECT_EQ(Priprava_instal_parametrov(s, h.files, h.clock, h.config, h.bkd), 0);
    EXPECT_EQ(s.show_install_path, c.ci);
    EXPECT_EQ(s.show_listing_file, c.sv);
    EXPECT_EQ(s.install_path, c.install);
    EXPECT_EQ(s.server_path, c.server);
    EXPECT_EQ(s.config_path, c.config);
    EXPECT_EQ(s.sql_server, c.sql_server);
    EXPECT_EQ(s.sql_user, c.sql_user);
    EXPECT_EQ(s.sql_password, c.sql_password);
    // Mode 4 builds a file name from the clock's date and joins it to the kept install path; every
    // other mode keeps the SETUP name.
    if (c.sv == 4) {
      // std::regex: GoogleTest's own matcher has no brackets on Windows.
      EXPECT_TRUE(std::regex_match(s.listing_file_name, std::regex("setup[0-9]+\\.[0-9]+\\.2023\\.txt")))
          << s.listing_file_name;
      EXPECT_EQ(s.listing_file_path, "old-i" + s.listing_file_name);
    } else {
      EXPECT_EQ(s.listing_file_name, "vypis.txt");
      EXPECT_EQ(s.listing_file_path, c.listing_path);
    }
  }
  EXPECT_TRUE(h.ui.shown.empty());
}

// Configuration inputs without a database: defaults by kind, a text file,
// and a lookup that finds no database and says nothing.
TEST(InstallationParameters, InitialValuesOfConfigurationInputs) {
  EngineHarness h;
  h.definition(kSetup +
               "[INSTAL_1]\nSHOW_CI=1\nCESTA_INSTALL=" + h.dir.path() + "install\\\nSHOW_SS=1\n"
               "KDEDIT=8\nKE_DB=BDX\n"
               "KE_NAZ_1=Počet\nKE_TYP_1=1\n"
               "KE_TYP_2=3\n"
               "KE_TYP_3=5\nKE_VST_3=texty\\uvod.txt\n"
               "KE_TYP_4=5\nKE_VST_4=chyba.txt\n"
               "KE_TYP_5=1\nKE_VST_5=select VSTUP from T\n"
               "KE_TYP_6=3\nKE_VST_6=select VSTUP from T\n"
               "KE_TYP_7=7\nKE_VST_7=uvod.txt\n"
               "KE_TYP_8=2\nKE_VST_8=   \n");
  // Windows-1250 text; the empty lines before the first text are dropped,
  // the one inside stays, the final line break opens no line.
  h.dir.write("install/texty/uvod.txt", "\r\n\n\r\nPrv\xfd riadok\r\n\r\n  tret\xed\n");

  // Traced: input 1, kind 1 without a query, gives "0", and input 2, kind 3, gives empty. Input 3
  // reads its file relative to the install path, while the missing chyba.txt gives empty. Inputs 5
  // and 6 have queries, but BDX names no database, so they keep "0" and empty. Kind 7 reads no
  // file, and input 8's blank query leaves "0".
  EXPECT_EQ(Priprava_instal_parametrov(h.state, h.files, h.clock, h.config, h.bkd), 8);
  std::vector<std::string> values;
  for (const auto& input : h.state.config_inputs) values.push_back(input.value);
  EXPECT_EQ(values, (std::vector<std::string>{"0", "", "Prvý riadok\r\r  tretí", "", "0", "", "", "0"}));
  EXPECT_EQ(h.state.config_inputs[0].label, "Počet");
  EXPECT_EQ(h.state.config_inputs[2].kind, 5);
  // The unknown type code finds no database: nothing connects or runs, the
  // lookup is tried once for each database input, and nothing is shown.
  EXPECT_TRUE(h.sql.server_calls().empty());
  EXPECT_TRUE(h.ui.shown.empty());
}

TEST(InstallationParameters, NoDatabaseWorkWithoutADatabaseSource) {
  EngineHarness h;
  h.dir.write("prog/config.ini", "[DATABAZY]\nBDU=UCTO\n");
  h.definition(kSetup + "[INSTAL_1]\nSHOW_SS=1\nKDEDIT=2\nKE_DB=BDU\nKE_TYP_1=1\nKE_TYP_2=3\n");
  // config.ini names UCTO but has no SQLK, so nothing connects and the configuration file is not
  // left open.
  EXPECT_EQ(Priprava_instal_parametrov(h.state, h.files, h.clock, h.config, h.bkd), 2);
  EXPECT_TRUE(h.sql.calls.empty());
  EXPECT_FALSE(h.state.config_file_open);
}

TEST(InstallationParameters, SecondChoiceKeepsWhatItsShowModesDoNotSet) {
  EngineHarness h;
  h.definition(kSetup +
               "[INSTAL_1]\nSHOW_CI=1\nCESTA_INSTALL=C:\\Prvá\\\nSHOW_CS=1\nCESTA_SERVER=S:\\\n"
               "KDEDIT=1\nKE_TYP_1=3\n"
               "[INSTAL_2]\nSHOW_CI=9\nSHOW_CS=4\n");
  // The first call sets both folders from INSTAL_1.
  Priprava_instal_parametrov(h.state, h.files, h.clock, h.config, h.bkd);
  h.state.installation_number = 2;
  // SHOW_CI=9 and SHOW_CS=4 both keep the first call's folders, and without KDEDIT the inputs from
  // INSTAL_1 are cleared.
  EXPECT_EQ(Priprava_instal_parametrov(h.state, h.files, h.clock, h.config, h.bkd), 0);
  EXPECT_EQ(h.state.install_path, "C:\\Prvá\\");
  EXPECT_EQ(h.state.server_path, "S:\\");
  EXPECT_TRUE(h.state.config_inputs.empty());
}

// A disk that lists the value file but fails to read it.
class UnreadableFiles : public testing::TestFiles {
 public:
  using TestFiles::TestFiles;
  // Fails any read of a path containing "zamknuty"; every other path reads normally.
  std::optional<std::string> read_file(const std::string& path) override {
    if (path.find("zamknuty") != std::string::npos) return std::nullopt;
    return TestFiles::read_file(path);
  }
};

TEST(InstallationParameters, AValueFileThatCannotBeReadIsRaised) {
  EngineHarness h;
  h.definition(kSetup + "[INSTAL_1]\nSHOW_CI=1\nCESTA_INSTALL=" + h.dir.path() +
               "install/\nKDEDIT=1\nKE_TYP_1=5\nKE_VST_1=zamknuty.txt\n");
  h.dir.write("install/zamknuty.txt", "tajné");
  UnreadableFiles files(h.dir / "tmp/");
  // A missing value file leaves the value empty, but a file that is listed and cannot be read
  // makes the call throw.
  EXPECT_THROW(Priprava_instal_parametrov(h.state, files, h.clock, h.config, h.bkd), std::exception);
}

}  // namespace
}  // namespace parelia
