// KDEDIT: the user's configuration inputs written into the system's databases.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class KdeditFamily final : public StepFamily {
 public:
  const char* name() const override { return "KDEDIT"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("KDEDIT");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_kdedit_family() { return std::make_unique<KdeditFamily>(); }

}  // namespace parelia
