// DBEDIT: statement batches and command files run against one named database
// or every database of a type, each sub-item optionally behind a test query.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/bkd_frm.h"
#include "engine/db_step_connection.h"
#include "engine/families.h"
#include "engine/script_run.h"
#include "lib/encoding.h"
#include "platform/files.h"

namespace parelia {
namespace {

// The command file's lines without the empty ones, joined by CR LF; nullopt
// when it cannot be read.
std::optional<std::string> read_command_file(platform::FileSystem& files, const std::string& path) {
  const auto bytes = files.read_file(path);
  if (!bytes) return std::nullopt;
  const std::string text = decode_file_text(*bytes).text;
  std::string joined;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are dropped. A lone CR or LF also ends a line. For example, "a\r\n\r\nb\n"
    // becomes "a\r\nb".
    if (end > start) {
      if (!joined.empty()) joined += "\r\n";
      joined.append(text, start, end - start);
    }
    // CR LF ends one line, not two.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return joined;
}

class DbeditFamily final : public StepFamily {
 public:
  const char* name() const override { return "DBEDIT"; }

  // Each item adds its sub-item count times the number of its databases, and skips items with no
  // connection or no sub-items, as run_item does. For example, DE_EXPOC_1=2 on a type with 3
  // databases adds 6, one for each advance in run_subitem.
  std::uint16_t count(ScriptRun& run) override {
    std::uint16_t total = 0;
    const std::uint16_t items = run.key_count("DBEDIT");
    for (int i = 1; i <= items; ++i) {
      const DbItemLogin login = read_db_item_login(run, "DE", i, true);
      const std::uint16_t subitems = run.key_count("DE_EXPOC_" + std::to_string(i));
      if (login.connection.empty() || subitems == 0) continue;
      total += static_cast<std::uint16_t>(subitems * databases(run, i, login).size());
    }
    return total;
  }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("DBEDIT");
    for (int i = 1; i <= items; ++i)
      if (!run_item(run, i, items)) return false;
    return true;
  }

 private:
  // The one named database of the item, or those of its type code.
  static std::vector<std::string> databases(ScriptRun& run, int i, const DbItemLogin& login) {
    // A DE_NAME_<i> wins over DE_TYP_<i>. The type code is looked up only when the name is empty.
    const std::string name = run.read_string("DE_NAME_" + std::to_string(i));
    if (!name.empty()) return {name};
    return find_databases(run, run.read_string("DE_TYP_" + std::to_string(i)), login, false,
                          run.detailed());
  }

  static bool run_item(ScriptRun& run, int i, int items) {
    const DbItemLogin login = read_db_item_login(run, "DE", i, true);
    const std::uint16_t subitems = run.key_count("DE_EXPOC_" + std::to_string(i));
    // This is the same skip as in count, so the progress total and the advances stay equal.
    if (login.connection.empty() || subitems == 0) return true;
    for (const std::string& database : databases(run, i, login)) {
      run.report(std::to_string(i) + "/" + std::to_string(items) +
                 ": Pripájam sa na databázu: " + login.connection + database);
      const Guarded connected = guarded(
          run, "Pripojenie na databázu: " + login.connection + database + " sa nepodarilo",
          [&] { run.services().bkd.connect(login.connection, database, login.user, login.password); });
      // Yes after a failed connection goes on with the next item: the other
      // databases of this one are left alone.
      if (connected != Guarded::done) return connected == Guarded::go_on;
      // Every sub-item runs against each database in turn. A sub-item that was answered with go on
      // continues with the next one.
      for (int j = 1; j <= subitems; ++j)
        if (!run_subitem(run, i, items, j, subitems, database)) return false;
    }
    return true;
  }

  static bool run_subitem(ScriptRun& run, int i, int items, int j, int subitems,
                          const std::string& database) {
    TBKD_frm& bkd = run.services().bkd;
    // For item 2 of 5, sub-item 3 of 4, the key is "2_3" and the position is "2z5/3z4:".
    const std::string key = std::to_string(i) + "_" + std::to_string(j);
    const std::string position = std::to_string(i) + "z" + std::to_string(items) + "/" +
                                 std::to_string(j) + "z" + std::to_string(subitems) + ":";
    // The advance comes before the test, so a sub-item whose test fails still moves the bar by its
    // share of count's total.
    run.advance();

    const std::string test = run.read_string("DE_EXI_" + key);
    if (!test.empty()) {
      run.report(position + "  Spúšťam príkaz s podmienkou: " + test);
      bool passed = false;
      const Guarded tested = guarded(
          run, "Pri teste databázy " + database + " príkazom: " + test + " vznikla chyba.", [&] {
            // A query that fails or finds nothing fails the test quietly.
            if (bkd.Query(13, test) && !bkd.ADOQuery13.IsEmpty())
              passed = bkd.ADOQuery13.FieldAsString("TEST") == "1";
          });
      // An error answered with go on leaves passed false, so it skips the sub-item like a failed
      // test.
      if (tested == Guarded::stop) return false;
      if (!passed) return true;
    }

    std::string batch;
    // DE_EX_<i>_<j>_<k> is an open list from k=1 that ends at the first empty value. Its lines are
    // joined by CR LF and run as one batch.
    for (int k = 1;; ++k) {
      const std::string line = run.read_string("DE_EX_" + key + "_" + std::to_string(k));
      if (line.empty()) break;
      if (k > 1) batch += "\r\n";
      batch += line;
    }
    if (!batch.empty()) {
      run.report(position + " Upravujem databázu " + database + " príkazom: " + batch);
      if (guarded(run,
                  "Pri úprave databázy " + database + " príkazom: " + batch + " vznikla chyba.",
                  [&] { bkd.execute(batch); }) == Guarded::stop)
        return false;
    }

    const std::string file = run.read_string("DE_EXU_" + key);
    // The command file is taken relative to the source folder, and a file that is not there is
    // passed over without a prompt.
    if (file.empty() || !run.services().files.file_exists(run.source_dir() + file)) return true;
    run.report(position + " Načítavam príkazový súbor: " + file);
    const auto commands = read_command_file(run.services().files, run.source_dir() + file);
    // A file that exists but cannot be read asks the user whether to go on.
    if (!commands)
      return run.ask_continue("Nastala chyba pri načítavaní príkazu zo súboru " + file +
                              ". Mám pokračovať?");
    run.report(position + " Upravujem databázu " + database + " príkazom zo súboru: " + file);
    // Both a clean run and an error answered with go on return true, so only a stop ends the run.
    return guarded(run,
                   "Pri úprave databázy " + database + " príkazom zo súboru: " + file +
                       " vznikla chyba.",
                   [&] { bkd.execute(*commands); }) != Guarded::stop;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_dbedit_family() { return std::make_unique<DbeditFamily>(); }

}  // namespace parelia
