// MENU_ZASTUP: shortcuts in the Start menu, on the desktop and in quick launch.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class MenuZastupFamily final : public StepFamily {
 public:
  const char* name() const override { return "MENU_ZASTUP"; }
  std::uint16_t count(ScriptRun& run) override {
    return run.key_count("MENU_ZASTUP");
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_menu_zastup_family() { return std::make_unique<MenuZastupFamily>(); }

}  // namespace parelia
