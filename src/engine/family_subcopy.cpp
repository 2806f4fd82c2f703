// SUBCOPY: single files copied from the source folder.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class SubcopyFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBCOPY"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("SUBCOPY");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subcopy_family() { return std::make_unique<SubcopyFamily>(); }

}  // namespace parelia
