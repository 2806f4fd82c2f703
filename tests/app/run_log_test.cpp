// Passwords never reach the run log, whatever form the connection text has.
#include "app/run_log.h"

#include <gtest/gtest.h>

namespace parelia {
namespace {

TEST(RunLog, PasswordsAreMasked) {
  const struct {
    const char* line;
    const char* logged;
  } cases[] = {
      {"Pripájam sa na databázu: Provider=SQLOLEDB.1;Password=tajne;User ID=sa;Initial Catalog=SYS",
       "Pripájam sa na databázu: Provider=SQLOLEDB.1;Password=***;User ID=sa;Initial Catalog=SYS"},
      {"DRIVER=FreeTDS;UID=sa;PWD={a;b};Server=x", "DRIVER=FreeTDS;UID=sa;PWD=***;Server=x"},
      {"pwd = 'it''s;secret' ;x=1", "pwd = *** ;x=1"},
      {"Data Source=.;Jet OLEDB:Database Password=\"a\"\"b\"", "Data Source=.;Jet OLEDB:Database Password=***"},
      {"PASSWORD=at the end", "PASSWORD=***"},
      // Other words that hold the letters stay as they are.
      {"NewPassword is not a keyword; pwdx=1; Heslo=nie", "NewPassword is not a keyword; pwdx=1; Heslo=nie"},
      {"Inštalácia skončila.", "Inštalácia skončila."},
  };
  for (const auto& c : cases) EXPECT_EQ(mask_passwords(c.line), c.logged) << c.line;
}

}  // namespace
}  // namespace parelia
