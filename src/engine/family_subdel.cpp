// SUBDEL: single files deleted.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class SubdelFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBDEL"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("SUBDEL");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subdel_family() { return std::make_unique<SubdelFamily>(); }

}  // namespace parelia
