// REGEDIT: run-once registry entries that delete files at the next start.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class RegeditFamily final : public StepFamily {
 public:
  const char* name() const override { return "REGEDIT"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("REGEDIT");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_regedit_family() { return std::make_unique<RegeditFamily>(); }

}  // namespace parelia
