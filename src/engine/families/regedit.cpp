// REGEDIT: files deleted at the next start of the system.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/nastav_zmazanie_v_registri.h"
#include "engine/script_run.h"
#include "lib/profile_ini.h"

namespace parelia {
namespace {

// Only items whose RE_TYP equals this value are acted on; any other type is skipped.
constexpr std::int32_t kDeleteAtNextStart = 1;

class RegeditFamily final : public StepFamily {
 public:
  const char* name() const override { return "REGEDIT"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("REGEDIT"); }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("REGEDIT");
    for (std::uint32_t i = 1; i <= items; ++i) {
      const std::string n = std::to_string(i);
      // Progress advances before the checks, so skipped items still count toward the total that
      // count() reports.
      run.advance();
      const std::string file = run.read_string("RE_SUB_CP_" + n);
      if (run.read_integer("RE_TYP_" + n) != kDeleteAtNextStart || trim_blanks(file).empty()) continue;
      run.report("Vytváram zápis do registrov na zmazanie súboru: " + file);
      // The CP base folder is put before the name; a failed registry write asks whether to go on,
      // naming the run-once store, and No stops the family with false.
      if (!Nastav_Zmazanie_v_registri(run.services(), run.base_folder("CP") + file) &&
          !run.ask_continue("Nastala chyba pri zápise do registrov: " + run_once_store(run.services()) +
                            " Mám pokračovať?"))
        return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_regedit_family() { return std::make_unique<RegeditFamily>(); }

}  // namespace parelia
