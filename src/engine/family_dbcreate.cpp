// DBCREATE: databases created by statement batches.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

// Placeholder until the family's items are implemented: counts its work and
// runs nothing.
class DbcreateFamily final : public StepFamily {
 public:
  const char* name() const override { return "DBCREATE"; }
  std::uint16_t count(ScriptRun& run) override {
    std::uint16_t total = 0;
    const std::uint16_t items = run.key_count("DBCREATE");
    for (std::uint32_t i = 1; i <= items; ++i)
      total = static_cast<std::uint16_t>(total + run.key_count("DC_EXPOC_" + std::to_string(i)));
    return total;
  }
  bool exec(ScriptRun& run) override {
    (void)run;
    return true;
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_dbcreate_family() { return std::make_unique<DbcreateFamily>(); }

}  // namespace parelia
