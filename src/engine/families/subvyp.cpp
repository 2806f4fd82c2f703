// SUBVYP: a listing of the current configuration values, read from the
// database with the queries of the parameter page, into the listing file.
#include <memory>
#include <string>
#include <vector>

#include "db/bkd_frm.h"
#include "engine/db_step_connection.h"
#include "engine/definition_keys.h"
#include "engine/families.h"
#include "engine/script_run.h"
#include "lib/dates.h"
#include "lib/encoding.h"
#include "lib/profile_ini.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {
namespace {

// The listing file: Windows-1250 lines ending in CR LF, closed on every way
// out of the family. A write that fails (a full disk) is remembered, so that
// a listing that did not reach the disk is never taken for a complete one.
class ListingFile {
 public:
  explicit ListingFile(std::unique_ptr<platform::WriteStream> stream) : stream_(std::move(stream)) {}
  ~ListingFile() { close(); }
  bool is_open() const { return stream_ != nullptr; }
  void line(const std::string& text) {
    if (!written_) return;  // the rest would be lost as well
    const std::string bytes = utf8_to_cp1250(text) + "\r\n";
    written_ = stream_->write(bytes.data(), bytes.size());
  }
  // Closes the file; true when every line and the close reached the disk.
  bool close() {
    if (!stream_) return written_;
    if (!stream_->close()) written_ = false;
    stream_.reset();
    return written_;
  }

 private:
  std::unique_ptr<platform::WriteStream> stream_;
  bool written_ = true;
};

// The elements of a comma-separated list, empty ones included.
std::vector<std::string> elements(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    out.push_back(list.substr(start, comma - start));
  out.push_back(list.substr(start));
  return out;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class SubvypFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBVYP"; }

  std::uint16_t count(ScriptRun&) override { return 0; }

  bool exec(ScriptRun& run) override {
    InstallerState& state = run.state();
    const std::uint16_t groups = run.key_count("SUBVYP");
    if (groups == 0 || state.show_sql == 0 || state.show_listing_file == 0 ||
        state.listing_file_path.empty())
      return true;
    EngineServices& services = run.services();
    if (services.files.file_exists(state.listing_file_path) &&
        !services.ui.ask_yes_no("Výpis dát", "Súbor: " + state.listing_file_path +
                                                 " existuje. Chcete ho prepísať?")) {
      // Not asked again in the later sections of this run.
      state.listing_file_path.clear();
      return true;
    }
    ListingFile file(services.files.open_write(state.listing_file_path));
    if (!file.is_open()) return listing_failed(run);
    IniFile& keys = definition_keys(run);
    file.line(keys.read_string("SETUP", "NAZOV_OKNA"));
    const std::int64_t now = services.clock.unix_time();
    file.line("Dátum a čas výpisu: " + short_date(now) + " " + long_time(now));

    std::string connected_code;
    for (int g = 1; g <= groups; ++g) {
      const std::string section = run.read_string("SV_KE_S_" + std::to_string(g));
      const std::string list = run.read_string("SV_KE_P_" + std::to_string(g));
      if (trimmed(list).empty()) continue;
      const std::string code = keys.read_string(section, "KE_DB");
      if (code != connected_code) {
        connected_code.clear();
        if (!connect(run, code, groups, connected_code)) return false;
      }
      if (connected_code.empty()) continue;
      file.line("");
      file.line(keys.read_string(section, "NAZOV"));
      file.line("-----------------------------------------------");
      for (const std::string& element : elements(list)) {
        if (element.empty()) continue;
        const auto number = parse_profile_integer(element);
        if (!number) {
          // Ends the run as any error the family does not handle.
          run.set_failed();
          return false;
        }
        if (*number <= 0) continue;
        if (!list_item(run, keys, file, section, element, g, groups)) return false;
      }
    }
    return file.close() || listing_failed(run);
  }

 private:
  // The listing file could not be made or written: reported as the item
  // failures are; nothing else is lost. False when the run stops.
  static bool listing_failed(ScriptRun& run) {
    return run.ask_continue("Nastala chyba pri vytváraní súboru " + run.state().listing_file_path +
                            ". Mám pokračovať?");
  }

  // Connects to the one database of type `code`; on success `connected_code`
  // becomes `code`. Returns false when the run must stop.
  static bool connect(ScriptRun& run, const std::string& code, int groups,
                      std::string& connected_code) {
    const InstallerState& state = run.state();
    const DbItemLogin login{state.sql_server, state.sql_user, state.sql_password};
    std::vector<std::string> names = find_databases(run, code, login, false, false);
    std::erase(names, std::string{});
    if (names.size() != 1) return true;
    const std::string& database = names.front();
    const Guarded connected = guarded(
        run, "Pripojenie na databázu: " + state.sql_server + database + " sa nepodarilo", [&] {
          run.report(std::to_string(groups) + ": Pripájam sa na databázu: " + state.sql_server +
                     database);
          run.services().bkd.connect(state.sql_server, database, state.sql_user,
                                     state.sql_password);
          connected_code = code;
        });
    return connected != Guarded::stop;
  }

  static bool list_item(ScriptRun& run, IniFile& keys, ListingFile& file,
                        const std::string& section, const std::string& element, int g,
                        int groups) {
    TBKD_frm& bkd = run.services().bkd;
    const std::string label = keys.read_string(section, "KE_NAZ_" + element);
    const std::string query = keys.read_string(section, "KE_VST_" + element);
    run.advance();
    run.report(std::to_string(g) + "z" + std::to_string(groups) + ": Vypisujem položku " +
               section + " " + element + " s názvom: " + label);
    try {
      // A query that fails or finds nothing leaves the item out quietly.
      if (bkd.Query(13, query) && !bkd.ADOQuery13.IsEmpty())
        file.line(label + ": " + bkd.ADOQuery13.FieldAsString("VSTUP"));
    } catch (const std::exception&) {
      return run.ask_continue("Pri výpise položky" + section + " " + element + " s názvom: " +
                              label + " vznikla chyba. Mám pokračovať?");
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subvyp_family() { return std::make_unique<SubvypFamily>(); }

}  // namespace parelia
