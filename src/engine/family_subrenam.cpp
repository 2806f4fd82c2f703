// SUBRENAM: files renamed or moved.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class SubrenamFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBRENAM"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("SUBRENAM");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subrenam_family() { return std::make_unique<SubrenamFamily>(); }

}  // namespace parelia
