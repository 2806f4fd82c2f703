// EXERUN: programs started with parameters and waited for.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/item_paths.h"
#include "engine/program_path.h"
#include "engine/script_run.h"
#include "engine/spusti_program.h"
#include "lib/profile_ini.h"
#include "platform/files.h"

namespace parelia {
namespace {

class ExerunFamily final : public StepFamily {
 public:
  const char* name() const override { return "EXERUN"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("EXERUN"); }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("EXERUN");
    for (std::uint32_t i = 1; i <= items; ++i) {
      const std::string n = std::to_string(i);
      run.advance();
      const std::string selector = run.read_string("ER_PATH_" + n);
      // A program below a folder that is not known is never looked for
      // relative to the current folder: the item fails.
      if ((selector == "CI" || selector == "CS") && !has_base_folder(run, selector)) {
        if (!unknown_base_folder(run, selector)) return false;
        continue;
      }
      const std::string path = program_path(run, selector, run.read_string("ER_SUB_" + n));
      if (path.empty()) continue;
      const std::string parameters = run.read_string("ER_PARAM_" + n);
      std::string line = "Spúšťam program: " + path;
      if (!trim_blanks(parameters).empty()) line += " s parametrami: " + parameters;
      run.report(line);
      if (run.services().files.file_exists(path)) {
        // A program that could not be started is a failed item: its message
        // has been shown and the run goes on, but it cannot end as a success.
        if (!Spusti_Program(run.services(), path, parameters)) run.set_failed();
      } else if (!run.ask_continue("Neexistuje spúšťaný súbor " + path +
                                   ". Spustenie sa nevykoná. Mám pokračovať?")) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_exerun_family() { return std::make_unique<ExerunFamily>(); }

}  // namespace parelia
