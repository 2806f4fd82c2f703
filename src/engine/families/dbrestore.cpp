// DBRESTORE: databases loaded from backup files delivered with the
// installation, through a copy of each backup beside the server.
#include <memory>
#include <string>
#include <vector>

#include "db/bkd_frm.h"
#include "engine/db_step_connection.h"
#include "engine/families.h"
#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "lib/message_wait.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace parelia {
namespace {

// The copy of the backup that the server reads, in the server folder.
constexpr const char* kBackupCopy = "dbres.bak";

// The family works only where the server folder was asked for and given.
bool has_server_folder(ScriptRun& run) {
  return !run.state().server_path.empty() && run.state().show_server_path != 0;
}

class DbrestoreFamily final : public StepFamily {
 public:
  const char* name() const override { return "DBRESTORE"; }

  std::uint16_t count(ScriptRun& run) override {
    std::uint16_t total = 0;
    const std::uint16_t items = run.key_count("DBRESTORE");
    if (!has_server_folder(run)) return 0;
    for (int i = 1; i <= items; ++i) total += run.key_count("DR_EXPOC_" + std::to_string(i));
    return total;
  }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("DBRESTORE");
    if (items == 0 || !has_server_folder(run)) return true;
    platform::FileSystem& files = run.services().files;
    if (!ensure_folder(files, run.state().server_path, true)) {
      // The run stops without a prompt, but not as a success: nothing after
      // this point was installed.
      run.set_failed();
      return false;
    }
    const std::string copy = run.state().server_path + kBackupCopy;
    bool go_on = true;
    for (int i = 1; i <= items && go_on; ++i) go_on = run_item(run, i, copy);
    if (files.file_exists(copy)) files.remove_file(copy);
    return go_on;
  }

 private:
  static bool run_item(ScriptRun& run, int i, const std::string& copy) {
    const DbItemLogin login = read_db_item_login(run, "DR", i, true);
    const std::uint16_t backups = run.key_count("DR_EXPOC_" + std::to_string(i));
    for (int j = 1; j <= backups; ++j)
      if (!restore_one(run, login, std::to_string(i) + "_" + std::to_string(j), copy)) return false;
    return true;
  }

  static bool restore_one(ScriptRun& run, const DbItemLogin& login, const std::string& key,
                          const std::string& copy) {
    platform::FileSystem& files = run.services().files;
    run.advance();
    const std::string backup = run.source_dir() + run.read_string("DR_SUB_" + key);
    if (!files.file_exists(backup))
      return run.ask_continue("Neexistuje súbor " + backup +
                              " z ktorého sa má importovať databáza. Import sa nevykoná. Mám "
                              "pokračovať?");

    std::string database = run.read_string("DR_NAME_" + key);
    if (database.empty()) {
      database = run.read_string("DR_TYP_" + key);
      const std::vector<std::string> names =
          find_databases(run, database, login, true, run.detailed());
      if (names.size() == 1) database = names.front();
    }
    if (login.connection.empty() || database.empty() || login.user.empty())
      return run.ask_continue("Niektorý s prametrov pre import databázy zo súboru " + backup +
                              " je prázdny. Import sa nevykoná. Mám pokračovať?");

    run.report(file_texts::copy_line(backup, copy));
    if (files.file_exists(copy)) files.remove_file(copy);
    wait_with_messages(run.services().clock, 500);
    if (!files.copy_file(backup, copy)) return run.ask_continue(file_texts::copy_error(backup, copy));
    // The copy must be writable, or it could not be replaced or deleted.
    if (!files.clear_attributes(copy)) return run.ask_continue(file_texts::attributes_error(copy));

    run.report("Importujem databázu zo súboru: " + backup);
    if (!run.services().bkd.Restore(login.connection, database, login.user, login.password, copy))
      return run.ask_continue("Pri importe databázy zo súboru: " + backup +
                              " vznikla chyba. Mám pokračovať?");
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_dbrestore_family() { return std::make_unique<DbrestoreFamily>(); }

}  // namespace parelia
