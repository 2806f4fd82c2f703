// Module version records of the commerce, construction and print modules.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class ModuleVersionsFamily final : public StepFamily {
 public:
  const char* name() const override { return "MODULE_VERSIONS"; }
  std::uint16_t count(ScriptRun& run) override {
    (void)run;
    return 0;
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_module_versions_family() { return std::make_unique<ModuleVersionsFamily>(); }

}  // namespace parelia
