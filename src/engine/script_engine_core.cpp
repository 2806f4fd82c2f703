#include "engine/script_engine_core.h"

#include <stdexcept>
#include <string_view>

#include "config/ini_config.h"
#include "engine/engine_host.h"
#include "engine/families.h"
#include "engine/update_outcome.h"
#include "lib/ini_file.h"
#include "lib/profile_ini.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {
namespace {

bool online_update_mode(std::uint8_t mode) { return mode == 22 || mode == 23; }

// Tells the window when a run starts and ends, also when it ends on an error.
class RunBracket {
 public:
  explicit RunBracket(EngineHost& host) : host_(host) { host_.run_begins(); }
  ~RunBracket() { host_.run_ends(); }
  RunBracket(const RunBracket&) = delete;
  RunBracket& operator=(const RunBracket&) = delete;

 private:
  EngineHost& host_;
};

}  // namespace

ScriptEngineCore::ScriptEngineCore(InstallerState& state, EngineServices services, FamilyTable families)
    : state_(state), services_(services), families_(std::move(families)) {
  if (!families_) families_ = make_step_families;
}

bool ScriptEngineCore::Instaluj(const std::string& source_dir, bool detailed) {
  RunBracket bracket(services_.host);
  // The reader reads the file only when asked, so it exists for the whole
  // run whether or not the file does.
  IniFile script(services_.files, state_.definition_file_path);
  ScriptRun run(state_, services_, script, source_dir, detailed);
  state_.current_page = 5;
  // Without the detailed listing this one line stays for the whole run.
  services_.host.progress_line(detailed ? "Pripravujem proces" : "Vykonávam proces");
  try {
    run_script(run);
  } catch (const std::exception& e) {
    // Errors that no step handled end the run as a failure, without a word
    // on screen; the log keeps the reason.
    run.set_failed();
    services_.host.log(std::string("Inštalácia sa skončila chybou: ") + e.what());
  } catch (...) {
    run.set_failed();
    services_.host.log("Inštalácia sa skončila neznámou chybou.");
  }
  final_processing(run);
  return !run.failed();
}

void ScriptEngineCore::run_script(ScriptRun& run) {
  if (!services_.files.file_exists(state_.definition_file_path)) {
    run.set_failed();
    services_.ui.message_box("", "Nebolo možné nájsť inicializačný súbor modulu. Proces sa nespustí.",
                             platform::MessageKind::information);
    return;
  }
  const std::vector<std::string> sections = script_sections(run.script());
  auto families = families_();

  std::uint16_t total = 0;
  for (const auto& section : sections) {
    run.set_section(section);
    for (auto& family : families) total = static_cast<std::uint16_t>(total + family->count(run));
  }
  run.set_progress_maximum(static_cast<std::uint32_t>(total) + 2);
  services_.host.set_progress_bar(0, run.progress_maximum(), true);

  if (!execute(run, sections, families)) return;
  if (!online_update_mode(state_.application_mode)) record_version(run, run.script());
}

std::vector<std::string> ScriptEngineCore::script_sections(IniFile& script) const {
  const std::string own = "INSTAL_" + std::to_string(state_.installation_number);
  const auto parts = static_cast<std::uint16_t>(script.read_integer(own, "SUBINST", 0));
  if (parts == 0) return {own};
  std::vector<std::string> sections;
  for (std::uint32_t k = 1; k <= parts; ++k)
    sections.push_back("SUBINST_" + std::to_string(state_.installation_number) + "_" + std::to_string(k));
  return sections;
}

bool ScriptEngineCore::execute(ScriptRun& run, const std::vector<std::string>& sections,
                               std::vector<std::unique_ptr<StepFamily>>& families) {
  for (const auto& section : sections) {
    run.set_section(section);
    for (auto& family : families) {
      if (!family->exec(run)) return false;
      // The families after the copies work on the server folder, which
      // must exist by now when the installation has one. Its absence ends
      // the run without a word, but as a failure: most of the script never ran.
      if (std::string_view(family->name()) == "ADRCOPY" && state_.show_server_path != 0 &&
          !ensure_folder(services_.files, state_.server_path, false)) {
        run.set_failed();
        services_.host.log("Serverová zložka " + state_.server_path +
                           " neexistuje. Inštalácia sa skončila chybou.");
        return false;
      }
    }
  }
  return true;
}

void ScriptEngineCore::record_version(ScriptRun& run, IniFile& script) {
  const std::string version =
      script.read_string("INSTAL_" + std::to_string(state_.installation_number), "VERZIA");
  if (version.empty()) return;
  const auto number = parse_profile_integer(version);
  if (!number) throw std::runtime_error("VERZIA is not a number: " + version);
  // A failed installation is not recorded as installed.
  if (*number <= 0 || run.failed()) return;
  // The configuration file has shown why it could not be written; the
  // version is then not recorded, and the run did not fully succeed.
  if (!services_.config.Edituj_IniConfig("UPDATE", "FTP_VERZIA", version)) run.set_failed();
}

void ScriptEngineCore::final_processing(ScriptRun& run) {
  if (online_update_mode(state_.application_mode)) record_update_outcome(run);
  services_.host.set_progress_bar(run.progress_maximum(), run.progress_maximum(), true);
  services_.host.Nastav_Okno(run.failed() ? 6 : 7);
  services_.host.set_progress_bar(0, run.progress_maximum(), true);
}

}  // namespace parelia
