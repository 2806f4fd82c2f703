// INIEDIT: values written into existing INI files of the installed system.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/coded_part.h"
#include "engine/families.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"
#include "engine/vytvor_zastupcu.h"
#include "lib/ini_file.h"
#include "lib/profile_ini.h"
#include "platform/files.h"

namespace parelia {
namespace {

// The folder kind of a shortcut type: 1 to 4 name the shortcut file, 11 to
// 14 its folder; other types have no kind and are taken as no shortcut.
bool shortcut_kind(std::int32_t type, ShortcutKind& kind) {
  const std::int32_t place = type > 10 ? type - 10 : type;
  switch (type >= 1 && type <= 14 ? place : 0) {
    case 1: kind = ShortcutKind::start_menu_programs; return true;
    case 2: kind = ShortcutKind::desktop; return true;
    case 3: kind = ShortcutKind::explicit_folder; return true;
    case 4: kind = ShortcutKind::quick_launch; return true;
    default: return false;
  }
}

class IniEditFamily final : public StepFamily {
 public:
  const char* name() const override { return "INIEDIT"; }

  std::uint16_t count(ScriptRun& run) override {
    std::uint16_t total = 0;
    const std::uint16_t items = run.key_count("INIEDIT");
    for (std::uint32_t i = 1; i <= items; ++i) total += run.key_count("IE_POC_" + std::to_string(i));
    return total;
  }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("INIEDIT");
    for (std::uint32_t i = 1; i <= items; ++i)
      if (!edit_file(run, std::to_string(i))) return false;
    return true;
  }

 private:
  // Ensures the base folder of a coded file key; false when the run stops.
  static bool ensure_base(ScriptRun& run, std::string& base) {
    if (ensure_folder(run.services().files, base, true)) return true;
    return run.ask_continue("Nastala chyba pri vytváraní zložky: " + base + " Mám pokračovať?");
  }

  // One item; false when the run stops.
  static bool edit_file(ScriptRun& run, const std::string& n) {
    auto& state = run.state();
    std::string path = run.read_string("IE_SUB_" + n);
    const std::string on_server(trim_blanks(run.read_string("IE_SUB_CS_" + n)));
    const std::string on_install(trim_blanks(run.read_string("IE_SUB_CI_" + n)));
    const std::string in_system(trim_blanks(run.read_string("IE_SUB_CW_" + n)));
    if (!on_server.empty()) {
      if (trim_blanks(state.server_path).empty()) return unknown_base_folder(run, "CS");
      if (!ensure_base(run, state.server_path)) return false;
      path += state.server_path + on_server;
    } else if (!on_install.empty()) {
      if (trim_blanks(state.install_path).empty()) return unknown_base_folder(run, "CI");
      if (!ensure_base(run, state.install_path)) return false;
      path += state.install_path + on_install;
    } else if (!in_system.empty()) {
      path += run.base_folder("CW") + in_system;
    }
    if (trim_blanks(path).empty()) return true;

    const std::uint16_t entries = run.key_count("IE_POC_" + n);
    if (entries == 0)
      return run.ask_continue("Neexistuje editovaný súbor " + path + ". Editovanie sa nevykoná. Mám pokračovať?");
    run.advance();
    run.report("Editujem ini súbor: " + path);
    auto& files = run.services().files;
    if (!files.file_exists(path))
      return run.ask_continue("Neexistuje súbor " + path + ". Editovanie sa nevykoná. Mám pokračovať?");

    IniFile ini(files, path);
    for (std::uint32_t j = 1; j <= entries; ++j) {
      const std::string nj = n + "_" + std::to_string(j);
      const std::string section = run.read_string("IE_SEKC_" + nj);
      const std::string key = run.read_string("IE_PARAM_" + nj);
      if (section.empty() || key.empty()) continue;
      std::string value;
      if (!entry_value(run, nj, value)) continue;
      // An error here ends the run through the engine's catch-all.
      if (!ini.write_string(section, key, value)) throw std::runtime_error("INI file not written: " + path);
    }
    return true;
  }

  // The value of entry `nj`; false when nothing is to be written.
  static bool entry_value(ScriptRun& run, const std::string& nj, std::string& value) {
    auto& state = run.state();
    value = run.read_string("IE_HODN_" + nj);
    const CodedPart source = coded_part(run, {{"IE_HODN_CI_" + nj, state.install_path},
                                              {"IE_HODN_CS_" + nj, state.server_path},
                                              {"IE_HODN_SS_" + nj, state.sql_server, false},
                                              {"IE_HODN_SU_" + nj, state.sql_user, false},
                                              {"IE_HODN_SP_" + nj, state.sql_password, false}});
    // A folder that is not known gives no path to write.
    if (source.unknown_folder) return false;
    value += source.text;
    if (value.empty()) return false;

    const std::int32_t type = run.read_integer("IE_HODN_ZT_" + nj);
    ShortcutKind kind;
    if (!shortcut_kind(type, kind)) return true;
    std::string sub_folder = run.read_string("IE_HODN_ZP_" + nj);
    const CodedPart below = coded_part(run, {{"IE_HODN_ZP_CI_" + nj, state.install_path},
                                             {"IE_HODN_ZP_CS_" + nj, state.server_path}});
    if (below.unknown_folder) return false;
    sub_folder += below.text;
    const ShortcutPlace place =
        Vytvor_Zastupcu(run.services(), value, kind, sub_folder, false, run.read_string("IE_HODN_ZN_" + nj));
    // Without a shortcut folder (quick launch here, a missing desktop) there
    // is no path to write.
    if (place.folder.empty()) return false;
    value = type <= 10 ? place.folder + place.file_name : place.folder;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_iniedit_family() { return std::make_unique<IniEditFamily>(); }

}  // namespace parelia
