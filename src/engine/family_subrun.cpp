// SUBRUN: files opened with their program, without waiting.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class SubrunFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBRUN"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("SUBRUN");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subrun_family() { return std::make_unique<SubrunFamily>(); }

}  // namespace parelia
