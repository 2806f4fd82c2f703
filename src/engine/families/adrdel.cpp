// ADRDEL: folders deleted with everything in them.
#include <memory>
#include <string>

#include "engine/deletion.h"
#include "engine/families.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

class AdrdelFamily final : public StepFamily {
 public:
  const char* name() const override { return "ADRDEL"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("ADRDEL"); }
  bool exec(ScriptRun& run) override {
    return for_each_item(run, "ADRDEL", [&](std::uint16_t i) { return delete_item(run, i); });
  }

 private:
  static bool delete_item(ScriptRun& run, std::uint16_t i) {
    auto key = first_set_key(run, {{"AD_CESTA_", ""}, {"AD_CESTA_CS_", "CS"}, {"AD_CESTA_CI_", "CI"}}, i);
    if (!key) return true;
    if (key->code.empty()) return Zmaz_Priecinok(run, key->value);
    // Below a folder that is not known nothing is deleted, and never
    // relative to the current folder: the item fails.
    if (!has_base_folder(run, key->code)) return unknown_base_folder(run, key->code);
    // "." stands for the base folder itself.
    return Zmaz_Priecinok(run, key_path(run, *key, true));
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_adrdel_family() { return std::make_unique<AdrdelFamily>(); }

}  // namespace parelia
