// DBEDIT: statements and command files run against the system's databases.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class DbeditFamily final : public StepFamily {
 public:
  const char* name() const override { return "DBEDIT"; }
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

std::unique_ptr<StepFamily> make_dbedit_family() { return std::make_unique<DbeditFamily>(); }

}  // namespace parelia
