// KDEDIT: the configuration inputs of the parameter page written into the
// database that holds the configuration data, through statements of the
// definition file with the value in place of "§".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/bkd_frm.h"
#include "engine/config_value.h"
#include "engine/db_step_connection.h"
#include "engine/definition_keys.h"
#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

class KdeditFamily final : public StepFamily {
 public:
  const char* name() const override { return "KDEDIT"; }

  std::uint16_t count(ScriptRun& run) override { return run.key_count("KDEDIT"); }

  bool exec(ScriptRun& run) override {
    const InstallerState& state = run.state();
    const std::uint16_t items = run.key_count("KDEDIT");
    if (items == 0 || state.show_sql == 0) return true;
    IniFile& keys = definition_keys(run);
    const DbItemLogin login{state.sql_server, state.sql_user, state.sql_password};
    const std::vector<std::string> databases =
        find_databases(run, keys.read_string(run.section(), "KE_DB"), login, false, run.detailed());

    for (std::size_t position = 0; position < databases.size(); ++position) {
      const std::string& database = databases[position];
      if (database.empty()) continue;
      run.report(std::to_string(position) + ": Pripájam sa na databázu: " + state.sql_server +
                 database);
      const Guarded connected = guarded(
          run, "Pripojenie na databázu: " + state.sql_server + database + " sa nepodarilo",
          [&] { run.services().bkd.connect(state.sql_server, database, state.sql_user, state.sql_password); });
      // Yes after a failure that ends the database ends the family for this
      // section: the other databases and items are left alone.
      if (connected != Guarded::done) return connected == Guarded::go_on;
      for (int k = 1; k <= items; ++k) {
        run.advance();
        std::string failure;
        const std::optional<std::string> value = substitution_value(run, keys, k, failure);
        if (!value) return run.ask_continue(failure + " Mám pokračovať?");
        if (!run_lines(run, keys, k, items, database, *value)) return false;
      }
    }
    return true;
  }

 private:
  // The value of item k, or nullopt with the prompt's text in `failure`.
  static std::optional<std::string> substitution_value(ScriptRun& run, IniFile& keys, int k,
                                                       std::string& failure) {
    const auto& inputs = run.state().config_inputs;
    // A sub-installation section may count more items than the installation
    // prepared inputs for.
    if (static_cast<std::size_t>(k) > inputs.size()) {
      failure = "Položka " + std::to_string(k) + " nemá zadanú hodnotu.";
      return std::nullopt;
    }
    const int type = keys.read_integer(run.section(), "KE_TYP_" + std::to_string(k), 0);
    const std::string& input = inputs[k - 1].value;
    auto value = config_substitution_value(type, input);
    if (!value) failure = "Hodnota položky " + std::to_string(k) + ": " + input + " nie je číslo.";
    return value;
  }

  static bool run_lines(ScriptRun& run, IniFile& keys, int k, int items,
                        const std::string& database, const std::string& value) {
    for (int l = 1;; ++l) {
      const std::string line = keys.read_string(
          run.section(), "KE_EX" + std::to_string(l) + "_" + std::to_string(k));
      if (line.empty()) return true;
      const std::string statement = substitute_value(line, value);
      run.report(std::to_string(k) + "z" + std::to_string(items) + ": Upravujem databázu " +
                 database + " príkazom: " + statement);
      if (guarded(run,
                  "Pri úprave databázy " + database + " príkazom: " + statement + " vznikla chyba.",
                  [&] { run.services().bkd.execute(statement); }) == Guarded::stop)
        return false;
    }
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_kdedit_family() { return std::make_unique<KdeditFamily>(); }

}  // namespace parelia
