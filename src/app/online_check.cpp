/*
 * Checks a definition file against the live servers without asking anyone. It builds a fresh
 * installer state in silent mode 111 for the chosen installation, prepares that installation's
 * parameters, and logs into each database the script names. It then fetches the update server's
 * manifest and checks its signature. Findings go into the caller's DefinitionCheck at the line of
 * the key responsible where that line is known. The caller's user interface is swapped for
 * QuietUi, whose last message becomes the reason for a failed fetch, and NoWindow receives the
 * update transfer's window calls and shows nothing.
 */
#include "app/online_check.h"

#include <memory>
#include <set>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "lib/base64.h"
#include "lib/ed25519.h"
#include "lib/ini_file.h"
#include "lib/message_wait.h"
#include "lib/paths.h"
#include "lib/profile_ini.h"
#include "lib/text_case.h"
#include "state/installer_state.h"
#include "update/manifest_signature.h"
#include "update/update_transfer.h"
#include "update/update_trust.h"
#include "update/update_window.h"
#include "wizard/installation_parameters.h"

namespace parelia {
namespace {

// The window the update transfer reports to: nothing is shown.
class NoWindow final : public UpdateWindow {
 public:
  // GetTempDir returns an empty path and Rozbal_subory returns false, so no unpacking the transfer
  // requests is carried out during a check.
  NoWindow(platform::FileSystem& files, platform::Clock& clock) : files_(files), clock_(clock) {}
  void Nastav_Okno(std::uint8_t) override {}
  void wait_with_messages(std::uint64_t ms) override { parelia::wait_with_messages(clock_, ms); }
  std::string GetTempDir(bool) override { return {}; }
  bool Rozbal_subory(const std::string&, const std::string&) override { return false; }
  void close_window() override {}

 private:
  platform::FileSystem& files_;
  platform::Clock& clock_;
};

// A check asks nobody: a question is answered No (no retry), and the last
// message becomes part of the finding.
class QuietUi final : public platform::UserInterface {
 public:
  // has_display is false, so code that asks can tell that nobody sees the messages.
  bool has_display() override { return false; }
  void message_box(const std::string&, const std::string& text, platform::MessageKind) override { last = text; }
  bool ask_yes_no(const std::string&, const std::string& text) override {
    last = text;
    return false;
  }
  void show_status(const std::string&, const std::string&) override {}
  void hide_status() override {}
  void set_application_title(const std::string&) override {}
  std::string last;
};

// The line of `key` in `section` of the raw text; 1 when not found.
std::uint32_t line_of(const std::string& text, const std::string& section, const std::string& key) {
  std::uint32_t line = 0;
  bool inside = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string raw(trim_blanks(text.substr(pos, end - pos)));
    ++line;
    pos = end + 1;
    if (!raw.empty() && raw[0] == '[') {
      inside = equals_ignore_case(trim_blanks(raw.substr(1, raw.find(']') - 1)), section);
      continue;
    }
    const auto eq = raw.find('=');
    if (inside && eq != std::string::npos && equals_ignore_case(trim_blanks(raw.substr(0, eq)), key)) return line;
  }
  return 1;
}

void add(DefinitionCheck& check, std::uint32_t line, std::string text) {
  check.findings.push_back({line, true, std::move(text)});
}

// Builds its own configuration and database form over the check's state, so that the same
// preparation the main window calls fills in the SQL Server and the login.
void check_database(DefinitionCheck& check, OnlineCheckServices& s, const std::string& text, InstallerState& state,
                    const std::string& script_section) {
  SystemConfig config(state, s.files, s.ui);
  TBKD_frm bkd(s.ui, s.database, config, s.files);
  // Failing to prepare is the only database finding, since without parameters there is no server
  // or login to try.
  try {
    Priprava_instal_parametrov(state, s.files, s.clock, config, bkd);
  } catch (const std::exception& e) {
    add(check, 1, std::string("the installation's parameters could not be prepared: ") + e.what());
    return;
  }
  if (state.sql_server.empty()) return;  // no SQL Server configured: nothing to reach
  IniFile& ini = *state.definition_file;
  // The databases a step names by type code are looked up as the run looks
  // them up; each one found is then logged into.
  std::set<std::string> types;
  // Pairs of a database name and the line at which a failure is reported.
  std::vector<std::pair<std::string, std::uint32_t>> named;
  for (const char* family : {"DBEDIT", "DBRESTORE"}) {
    const auto items = static_cast<std::uint16_t>(ini.read_integer(script_section, family, 0));
    const std::string stem = std::string(family) == "DBEDIT" ? "DE" : "DR";
    for (std::uint32_t i = 1; i <= items; ++i) {
      const std::string n = std::to_string(i);
      // A DE item that names a database is tried directly, at the line of its DE_NAME_n key, while
      // a type with no name is collected for lookup instead.
      if (stem == "DE") {
        const std::string name = ini.read_string(script_section, "DE_NAME_" + n);
        if (!name.empty()) named.emplace_back(name, line_of(text, script_section, "DE_NAME_" + n));
        const std::string type = ini.read_string(script_section, "DE_TYP_" + n);
        if (name.empty() && !type.empty()) types.insert(type);
      }
    }
  }
  // KE_DB adds one more type; the set drops duplicates, so each type is looked up once.
  if (const std::string db = ini.read_string(script_section, "KE_DB"); !db.empty()) types.insert(db);
  std::vector<std::string> found;
  for (const std::string& type : types) {
    std::vector<std::string> names;
    if (!bkd.Zist_Nazov_Databazy(type, state.sql_server, state.sql_user, state.sql_password, names, false, false))
      add(check, line_of(text, script_section, "KE_DB"),
          "no database of type " + type + " found on the SQL Server " + state.sql_server);
    for (auto& n : names) named.emplace_back(n, 1);
  }
  // With no database named or found, a login to master still tests the server and the login.
  if (named.empty()) named.emplace_back("master", 1);
  for (const auto& [name, line] : named) {
    try {
      // Each connection is closed at once, since only whether the login succeeds matters.
      bkd.connect(state.sql_server, name, state.sql_user, state.sql_password);
      s.database.close();
    } catch (const std::exception& e) {
      add(check, line, "database " + name + " not reached with the configured login: " + e.what());
    }
  }
}

}  // namespace

void check_online(DefinitionCheck& check, OnlineCheckServices given, const std::string& definition_path,
                  std::optional<std::int32_t> installation) {
  QuietUi quiet;
  // Every service is the caller's except the user interface, which becomes the quiet one.
  OnlineCheckServices s{given.files, given.process, quiet, given.clock, given.database, given.ftp, given.http};
  const std::string text = s.files.read_file(definition_path).value_or("");
  InstallerState state;
  state.installer_dir = with_trailing_separator(folder_of(definition_path));
  state.definition_file_path = definition_path;
  state.definition_file = std::make_unique<IniFile>(s.files, definition_path);
  state.definition_file_open = true;
  // The installation given wins, then INSTALACIA in SETUP, then 1.
  state.application_mode = 111;
  state.installation_number = installation.value_or(state.definition_file->read_integer("SETUP", "INSTALACIA", 1));
  const std::string own = "INSTAL_" + std::to_string(state.installation_number);
  // With SUBINST set, the databases come from the first part's section: installation 2 with
  // SUBINST=3 checks SUBINST_2_1 rather than INSTAL_2.
  const auto parts = static_cast<std::uint16_t>(state.definition_file->read_integer(own, "SUBINST", 0));
  check_database(check, s, text, state, parts ? "SUBINST_" + std::to_string(state.installation_number) + "_1" : own);

  // The update server: its manifest fetched and read.
  const std::string folder = s.files.temp_dir();
  const std::string manifest = folder + "installs-check.ini";
  NoWindow window(s.files, s.clock);
  UpdateTransfer transfer(state, s.files, s.ui, s.clock, s.ftp, s.http, window, update_endpoints(s.process));
  // A failed fetch takes the last message QuietUi received as its reason.
  if (!transfer.Stiahni_subor("installs.ini", manifest)) {
    add(check, 1, "the update server's manifest installs.ini could not be fetched: " + quiet.last);
  } else {
    const auto bytes = s.files.read_file(manifest);
    if (!bytes || bytes->find('[') == std::string::npos)
      add(check, 1, "the update server's manifest installs.ini holds no sections");
    // With an update key the manifest must carry a good signature by it.
    const std::string key_text = update_key_text(state);
    // Without an update key no signature is required; with one, the key must decode from base64 to
    // exactly kEd25519KeySize bytes before the signature is checked.
    if (bytes && !key_text.empty()) {
      const auto key = base64_decode(key_text);
      if (!key || key->size() != kEd25519KeySize) {
        add(check, 1, "the update key is not a base64 Ed25519 public key");
      } else if (const auto verdict = check_manifest_signature(*bytes, *key); verdict != ManifestCheck::good) {
        add(check, 1, verdict == ManifestCheck::unsigned_manifest
                          ? "the update server's manifest is not signed, but an update key is set"
                          : "the signature of the update server's manifest does not match the update key");
      }
    }
    // The fetched copy is removed only in this branch, after its checks.
    s.files.remove_file(manifest);
  }
  transfer.Connect_Disconect_FTP(false);
}

}  // namespace parelia
