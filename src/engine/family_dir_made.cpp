// DIR_MADE: folders made below the installation or server folder.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class DirMadeFamily final : public StepFamily {
 public:
  const char* name() const override { return "DIR_MADE"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("DIR_MADE");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_dir_made_family() { return std::make_unique<DirMadeFamily>(); }

}  // namespace parelia
