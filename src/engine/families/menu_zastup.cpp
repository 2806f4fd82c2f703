// MENU_ZASTUP: shortcuts in the start menu, on the desktop, in the quick
// launch bar or in a given folder.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/coded_part.h"
#include "engine/families.h"
#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "engine/vytvor_zastupcu.h"
#include "lib/profile_ini.h"

namespace parelia {
namespace {

// The shortcut type as a number. Anything that is not one (also an empty
// value) is an error that ends the run through the engine's catch-all.
std::int32_t shortcut_type(const std::string& text) {
  const std::string value(trim_blanks(text));
  std::size_t at = 0;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) ++at;
  if (at == value.size()) throw std::runtime_error("MZ_TYP is not a number: " + text);
  std::int64_t number = 0;
  for (std::size_t k = at; k < value.size(); ++k) {
    if (value[k] < '0' || value[k] > '9' || number > 0x7FFFFFFF)
      throw std::runtime_error("MZ_TYP is not a number: " + text);
    number = number * 10 + (value[k] - '0');
  }
  return static_cast<std::int32_t>(value[0] == '-' ? -number : number);
}

class MenuZastupFamily final : public StepFamily {
 public:
  const char* name() const override { return "MENU_ZASTUP"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("MENU_ZASTUP"); }

  bool exec(ScriptRun& run) override {
    auto& state = run.state();
    const std::uint16_t items = run.key_count("MENU_ZASTUP");
    for (std::uint32_t i = 1; i <= items; ++i) {
      const std::string n = std::to_string(i);
      run.advance();
      const CodedPart target_part = coded_part(run, {{"MZ_SUB_CI_" + n, state.install_path, true, false},
                                                     {"MZ_SUB_CS_" + n, state.server_path},
                                                     {"MZ_SUB_CW_" + n, run.base_folder("CW")}});
      const CodedPart folder_part = coded_part(run, {{"MZ_PARAM_CI_" + n, state.install_path, true, false},
                                                     {"MZ_PARAM_CS_" + n, state.server_path, true, false}});
      // A folder that is not known names no target and no place: the item
      // fails, and nothing is made relative to the current folder.
      if (target_part.unknown_folder || folder_part.unknown_folder) {
        if (!run.ask_continue(file_texts::folder_error(""))) return false;
        continue;
      }
      const std::string target = run.read_string("MZ_SUB_" + n) + target_part.text;
      const std::string sub_folder = run.read_string("MZ_PARAM_" + n) + folder_part.text;
      const std::int32_t type = shortcut_type(run.read_string("MZ_TYP_" + n));
      run.report("Vytváram zástupcu pre súbor: " + target);
      ShortcutKind kind;
      switch (type) {
        case 1: kind = ShortcutKind::start_menu_programs; break;
        case 2: kind = ShortcutKind::desktop; break;
        case 3: kind = ShortcutKind::explicit_folder; break;
        case 4: kind = ShortcutKind::quick_launch; break;
        default: continue;
      }
      Vytvor_Zastupcu(run.services(), target, kind, sub_folder, true, run.read_string("MZ_NAZOV_" + n));
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_menu_zastup_family() { return std::make_unique<MenuZastupFamily>(); }

}  // namespace parelia
