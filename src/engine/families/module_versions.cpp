// Module version records of the commerce, construction and print modules:
// the new module file copied where the module's INI file says, the module's
// settings left in that INI file, and the new version recorded, for every
// module installed with an older version.
#include <memory>
#include <string>

#include "config/ini_config.h"
#include "engine/families.h"
#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "lib/ini_file.h"
#include "lib/profile_ini.h"
#include "platform/files.h"

namespace parelia {
namespace {

constexpr const char* kModules[] = {"OBCHOD", "KONSTR", "TLAC"};

enum class Outcome { done, skipped, stop };

class ModuleVersionsFamily final : public StepFamily {
 public:
  const char* name() const override { return "MODULE_VERSIONS"; }

  std::uint16_t count(ScriptRun&) override { return 0; }

  bool exec(ScriptRun& run) override {
    for (const char* module : kModules)
      if (update_module(run, module) == Outcome::stop) return false;
    return true;
  }

 private:
  static Outcome update_module(ScriptRun& run, const std::string& module) {
    platform::FileSystem& files = run.services().files;
    SystemConfig& config = run.services().config;
    const std::int32_t version = run.read_integer(module + "_VERZIA");
    const std::string source = run.read_string(module + "_SUB");
    const std::uint16_t settings = run.key_count(module + "_POCET");
    if (version <= 0 || (settings == 0 && (source.empty() || !files.file_exists(source))))
      return Outcome::skipped;

    std::string installed;
    if (!config.Citaj_IniConfig("UPDATE", module + "_VERZIA", installed) || installed.empty())
      return Outcome::skipped;  // a module without a recorded version is not installed here
    const auto installed_version = parse_profile_integer(installed);
    if (!installed_version) {
      // Ends the run as any error the family does not handle.
      run.set_failed();
      return Outcome::stop;
    }
    if (*installed_version >= version) return Outcome::skipped;

    std::string module_ini_path;
    if (!config.Citaj_IniConfig("UPDATE", module + "_INISUB", module_ini_path) ||
        module_ini_path.empty() || !files.file_exists(module_ini_path))
      return Outcome::skipped;
    IniFile module_ini(files, module_ini_path);
    const std::string section = module + "_UPD";

    bool copied = true;
    const std::string target = module_ini.read_string(section, "SUBOR");
    if (!target.empty() && !source.empty()) {
      const Outcome copy = copy_module_file(run, source, target, copied);
      if (copy == Outcome::stop) return copy;
    }

    if (!write_settings(run, module_ini, module, settings))
      return run.ask_continue("Nastala chyba pri zápise do súboru: " + module_ini_path + " Mám pokračovať?")
                 ? Outcome::done
                 : Outcome::stop;
    // A module whose new file or settings did not arrive keeps its old
    // version, so the next update tries again.
    if (copied) config.Edituj_IniConfig("UPDATE", module + "_VERZIA", std::to_string(version));
    return Outcome::done;
  }

  // The settings and their count, into the module's INI file; false as soon
  // as a write fails.
  static bool write_settings(ScriptRun& run, IniFile& module_ini, const std::string& module,
                             std::uint16_t settings) {
    const std::string section = module + "_UPD";
    for (int j = 1; j <= settings; ++j) {
      const std::string n = std::to_string(j);
      if (!module_ini.write_string(section, "SEKC_" + n, run.read_string(module + "_SEKC_" + n)) ||
          !module_ini.write_string(section, "PARAM_" + n, run.read_string("TLAC_PARAM_" + n)) ||
          !module_ini.write_string(section, "HODN_" + n, run.read_string("TLAC_HODN_" + n)))
        return false;
    }
    return module_ini.write_string(section, "POCET", std::to_string(settings));
  }

  // Replaces `target` with a copy of `source`, made beside the target and
  // renamed over it, so a failed copy leaves the old file in place. `copied`
  // tells whether the new file arrived.
  static Outcome copy_module_file(ScriptRun& run, const std::string& source,
                                  const std::string& target, bool& copied) {
    platform::FileSystem& files = run.services().files;
    run.report(file_texts::copy_line(source, target));
    copied = files.file_exists(source) && files.replace_with_copy(source, target);
    if (!copied)
      return run.ask_continue(file_texts::copy_error(source, target)) ? Outcome::done
                                                                      : Outcome::stop;
    if (!files.clear_attributes(target) && !run.ask_continue(file_texts::attributes_error(target)))
      return Outcome::stop;
    return Outcome::done;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_module_versions_family() {
  return std::make_unique<ModuleVersionsFamily>();
}

}  // namespace parelia
