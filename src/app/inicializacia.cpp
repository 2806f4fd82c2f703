// Start-up initialisation of the main window: workspace, application mode,
// definition file and the installations list.
#include <exception>
#include <optional>
#include <stdexcept>

#include "app/hlavne_okno.h"
#include "lib/paths.h"
#include "app/workspace.h"
#include "lib/ini_file.h"
#include "lib/profile_ini.h"
#include "lib/text_case.h"
#include "wizard/definition_file.h"

namespace parelia {
namespace {

// The start-up failure texts that fail_start shows in a plain message box.
constexpr const char* kNoTempName =
    "Nebolo možné nájsť vhodný názov pre dočasné súbory. Program sa nespustí.";
constexpr const char* kWrongMode = "Nesprávny aplikačný mód. Program sa nespustí.";
constexpr const char* kNoParameters = "Nebolo možné načítať inicializčné parametre. Program sa nespustí.";
constexpr const char* kNoInstallations = "Počet možných inštalácíí je nulový. Program sa nespustí.";

// A command-line number; anything else is an unexpected error of start-up.
std::int32_t argument_number(const std::string& text) {
  // Text with leading or trailing blanks is refused even if it parses, and the invalid_argument
  // thrown here reaches the catch in Inicializacia, which ends the start as a parameters failure.
  auto value = parse_profile_integer(text);
  if (!value || text != trim_blanks(text)) throw std::invalid_argument("not a number: " + text);
  return *value;
}

// A mode number as written; a number outside 0..255 is no mode at all and
// must not be cut to 8 bits (367 would become the silent mode 111).
std::optional<std::uint8_t> mode_number(std::int32_t value) {
  if (value < 0 || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// The only modes a command line may name; any other byte, including 0 and 255, is refused with the
// wrong-mode message.
bool accepted_on_command_line(std::uint8_t mode) {
  switch (mode) {
    case 10: case 11: case 20: case 21: case 22: case 23: case 30: case 31: case 40: case 111:
      return true;
    default:
      return false;
  }
}

// Modes 22 and 23 come only from the command line, where they also carry an update id and a
// manifest path, so INST_MOD in the definition file cannot select them.
bool accepted_in_definition_file(std::uint8_t mode) {
  return mode != 22 && mode != 23 && accepted_on_command_line(mode);
}

// The silent run has nobody to choose another installation: one that the
// definition file does not describe would run no step and look installed.
bool installation_exists(IniFile& ini, std::int32_t n) {
  // Section names are compared without regard to case, so a section written in any case counts as
  // the wanted installation.
  const std::string wanted = definition::installation_section(n);
  for (const std::string& section : ini.read_sections())
    if (equals_ignore_case(section, wanted)) return true;
  return false;
}

bool is_one_of(std::uint8_t mode, std::initializer_list<int> modes) {
  for (int m : modes)
    if (mode == m) return true;
  return false;
}

}  // namespace

// Mode 255 marks a start that failed, and the false return lets callers write return
// fail_start(...); an empty message shows no box at all.
bool THlavne_okno::fail_start(const std::string& message) {
  if (!message.empty()) services_.ui.message_box("", message, platform::MessageKind::plain);
  state_.application_mode = 255;
  return false;
}

bool THlavne_okno::Inicializacia() {
  bkd_.Hlaska(true, "Inštalačný modul", "Inicializuje sa modul");
  bool ok = false;
  try {
    // The steps run inside a lambda so that any step can leave early through return
    // fail_start(...), while the busy message opened above is closed below on every return and on
    // any std::exception.
    ok = [&] {
      if (!reserve_page_file_number(services_.files, state_)) return fail_start(kNoTempName);

      const std::string program = services_.process.program_path();
      state_.installer_dir = folder_of(program);
      state_.definition_file_path = change_extension(program, ".INI");

      // Records whether the replacement variable was present at start, then removes it from this
      // process's environment.
      state_.started_by_replacement = services_.process.environment(kReplacementVariable).has_value();
      services_.process.set_environment(kReplacementVariable, std::nullopt);

      const std::vector<std::string> args = services_.process.arguments();
      if (!args.empty()) {
        // The first argument picks the mode: a number outside 0..255, or one not on the
        // command-line list, stops the start with the wrong-mode message.
        const auto given = mode_number(argument_number(args[0]));
        if (!given || !accepted_on_command_line(*given)) return fail_start(kWrongMode);
        state_.application_mode = *given;
        const std::uint8_t mode = state_.application_mode;
        // Extra arguments are read only with the exact count: mode 11, 31 or 111 with two
        // arguments takes an installation number, and mode 22 or 23 with three takes an update id
        // and a manifest path; any other count is ignored.
        if (is_one_of(mode, {11, 31, 111}) && args.size() == 2)
          state_.installation_number = argument_number(args[1]);
        if (is_one_of(mode, {22, 23}) && args.size() == 3) {
          state_.update_id = argument_number(args[1]);
          state_.manifest_path = args[2];
        }
      }

      // When the mode is already 255, a missing definition file fails without a message box.
      if (!services_.files.file_exists(state_.definition_file_path))
        return fail_start(state_.application_mode == 255 ? "" : kNoParameters);
      state_.definition_file = std::make_unique<IniFile>(services_.files, state_.definition_file_path);
      state_.definition_file_open = true;
      IniFile& ini = *state_.definition_file;

      // Mode 0 means the command line gave no mode, so INST_MOD in the setup section decides; a
      // missing key reads as 0, which is not an accepted mode and fails.
      if (state_.application_mode == 0) {
        const auto written = mode_number(ini.read_integer(definition::kSetup, "INST_MOD", 0));
        if (!written || !accepted_in_definition_file(*written)) return fail_start(kWrongMode);
        state_.application_mode = *written;
      }
      const std::uint8_t mode = state_.application_mode;
      // An installation number from the command line wins; only when it is still 0 does the
      // definition file's default apply.
      if (is_one_of(mode, {10, 11, 30, 31, 40, 111}) && state_.installation_number == 0)
        state_.installation_number = definition::instalacia(ini);
      if (mode == 111 && !installation_exists(ini, state_.installation_number))
        return fail_start("Inštalácia číslo " + std::to_string(state_.installation_number) +
                          " neexistuje. Program sa nespustí.");
      // Modes 10, 30 and 40 offer a choice, so they need the list; building it may turn 10 into 11
      // or 30 into 31.
      if (is_one_of(mode, {10, 30, 40}) && !build_installations_list()) return false;
      // The update modes 20 to 23 always work on installation 1.
      if (is_one_of(mode, {20, 21, 22, 23})) state_.installation_number = 1;
      read_presentation_keys();
      return true;
    }();
  } catch (const std::exception&) {
    // Any std::exception during start-up, a bad command-line number included, ends as a parameters
    // failure, shown only when the mode is not already 255.
    ok = fail_start(state_.application_mode == 255 ? "" : kNoParameters);
  }
  bkd_.Hlaska(false);
  return ok;
}

bool THlavne_okno::build_installations_list() {
  IniFile& ini = *state_.definition_file;
  const int count = definition::instalacie(ini);
  if (count == 0) return fail_start(kNoInstallations);
  const std::string& prefix =
      is_one_of(state_.application_mode, {30, 31}) ? state_.package_dir : state_.installer_dir;
  // One entry per installation number at index n-1; hidden installations keep a default entry, so
  // the indices still match the numbers.
  state_.installations.assign(count, InstallationEntry{});
  int visible = 0;
  int first_visible = 0;
  for (int n = 1; n <= count; ++n) {
    if (!definition::installation_visible(ini, n)) continue;
    state_.installations[n - 1] = definition::read_installation_entry(ini, n, prefix);
    // Counts the visible installations and remembers the first: with installation 1 hidden and 2
    // and 3 visible, visible ends at 2 and first_visible is 2.
    if (visible++ == 0) first_visible = n;
  }
  if (visible == 0) return fail_start(kNoInstallations);
  // A single visible installation leaves nothing to choose, so modes 10 and 30 become 11 and 31,
  // and every mode here, 40 included, takes that installation.
  if (visible == 1) {
    if (state_.application_mode == 10) state_.application_mode = 11;
    if (state_.application_mode == 30) state_.application_mode = 31;
    state_.installation_number = first_visible;
  }
  return true;
}

void THlavne_okno::read_presentation_keys() {
  IniFile& ini = *state_.definition_file;
  const definition::SetupPresentation p = definition::read_setup_presentation(ini);
  state_.window_title = p.window_title;
  state_.software_name = p.software_name;
  state_.software_description = p.software_description;
  state_.help_file = p.help_file;
  // The help button is enabled only when a help file is named and exists.
  if (window_) window_->set_help_button(!p.help_file.empty() && services_.files.file_exists(p.help_file));
  state_.setup_picture.clear();
  // Modes 30 and 31 take the picture from the package folder and all other modes from the
  // installer folder, with the picture name appended as written.
  if (!p.picture.empty())
    state_.setup_picture =
        (is_one_of(state_.application_mode, {30, 31}) ? state_.package_dir : state_.installer_dir) + p.picture;
  state_.form_method = p.form_method;
  state_.download_via_http = p.download_via_http;
}

}  // namespace parelia
