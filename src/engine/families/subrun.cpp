// SUBRUN: files opened with their application, not waited for.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/item_paths.h"
#include "engine/program_path.h"
#include "engine/script_run.h"
#include "platform/files.h"
#include "platform/process.h"

namespace parelia {
namespace {

class SubrunFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBRUN"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("SUBRUN"); }

  bool exec(ScriptRun& run) override {
    const std::uint16_t items = run.key_count("SUBRUN");
    for (std::uint32_t i = 1; i <= items; ++i) {
      const std::string n = std::to_string(i);
      run.advance();
      const std::string selector = run.read_string("SR_PATH_" + n);
      // A program below a folder that is not known is never looked for
      // relative to the current folder: the item fails.
      if ((selector == "CI" || selector == "CS") && !has_base_folder(run, selector)) {
        if (!unknown_base_folder(run, selector)) return false;
        continue;
      }
      const std::string path = program_path(run, selector, run.read_string("SR_SUB_" + n));
      if (path.empty()) continue;
      run.report("Spúšťam súbor: " + path);
      auto& files = run.services().files;
      if (files.file_exists(path)) {
        run.services().process.open_document(files.native_path(path));  // the result does not matter
      } else if (!run.ask_continue("Neexistuje spúšťaný súbor " + path +
                                   ". Spustenie sa nevykoná. Mám pokračovať?")) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subrun_family() { return std::make_unique<SubrunFamily>(); }

}  // namespace parelia
