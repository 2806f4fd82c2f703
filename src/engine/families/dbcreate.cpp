// DBCREATE: statements run over a complete connection string, to create the
// system's databases.
#include <memory>
#include <string>

#include "db/bkd_frm.h"
#include "engine/db_step_connection.h"
#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

class DbcreateFamily final : public StepFamily {
 public:
  const char* name() const override { return "DBCREATE"; }

  // The total is the sum of DC_EXPOC_<i> over the DBCREATE items. For example, DBCREATE=2 with
  // DC_EXPOC_1=3 and DC_EXPOC_2=0 gives 3.
  std::uint16_t count(ScriptRun& run) override {
    std::uint16_t total = 0;
    const std::uint16_t items = run.key_count("DBCREATE");
    for (int i = 1; i <= items; ++i) total += run.key_count("DC_EXPOC_" + std::to_string(i));
    return total;
  }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("DBCREATE");
    for (int i = 1; i <= items; ++i)
      if (!run_item(run, i)) return false;
    return true;
  }

 private:
  static bool run_item(ScriptRun& run, int i) {
    const std::string n = std::to_string(i);
    const DbItemLogin login = read_db_item_login(run, "DC", i, false);
    // Without a connection string the item runs nothing. Only the user's answer decides whether
    // the run goes on.
    if (login.connection.empty())
      return run.ask_continue(
          "Nezadaný parameter konekt v DB Create. Inicializácia DB sa nevykoná. Mám pokračovať?");
    const std::uint16_t statements = run.key_count("DC_EXPOC_" + n);
    // An item with no statements neither connects nor advances the progress.
    if (statements == 0) return true;
    run.advance();

    TBKD_frm& bkd = run.services().bkd;
    const Guarded connected =
        guarded(run, "Pripojenie na databázu: " + login.connection + " sa nepodarilo", [&] {
          run.report("Pripájam sa na databázu: " + login.connection);
          bkd.connect(login.connection, "", login.user, login.password);
        });
    // A failed connection ends the item. Answering go on moves to the next item, and answering
    // stop stops the run.
    if (connected != Guarded::done) return connected == Guarded::go_on;

    for (int j = 1; j <= statements; ++j) {
      const std::string statement = run.read_string("DC_EX_" + n + "_" + std::to_string(j));
      // DC_EX_<i>_<j> is bounded by its count, so an empty statement is only passed over and later
      // ones still run.
      if (statement.empty()) continue;
      run.report("Vytváram databázu príkazom: " + statement);
      // After an error the user may go on, and the next statement runs on the same connection.
      if (guarded(run, "Pri tvorbe databázy príkazom: " + statement + " vznikla chyba.",
                  [&] { bkd.execute(statement); }) == Guarded::stop)
        return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_dbcreate_family() { return std::make_unique<DbcreateFamily>(); }

}  // namespace parelia
