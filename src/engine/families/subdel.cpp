// SUBDEL: single files deleted, below the installation or server folder or
// a shortcut folder.
#include <memory>
#include <string>

#include "engine/deletion.h"
#include "engine/families.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"
#include "engine/shortcut_folder.h"

namespace parelia {
namespace {

class SubdelFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBDEL"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("SUBDEL"); }
  bool exec(ScriptRun& run) override {
    return for_each_item(run, "SUBDEL", [&](std::uint16_t i) { return delete_item(run, i); });
  }

 private:
  // The path of item `i`, or empty; `unknown_base` tells that its key is set
  // below an installation or server folder that is not known.
  static std::string item_path(ScriptRun& run, std::uint16_t i, std::string& unknown_base) {
    auto key = first_set_key(run,
                             {{"SD_CESTA_", ""},
                              {"SD_CESTA_CS_", "CS"},
                              {"SD_CESTA_CI_", "CI"},
                              {"SD_CESTA_ZM_", "ZM"},
                              {"SD_CESTA_ZI_", "ZI"},
                              {"SD_CESTA_ZA_", "ZA"},
                              {"SD_CESTA_ZR_", "ZR"}},
                             i);
    if (!key) return {};
    if (key->code.empty()) return key->value;
    if (key->code == "CS" || key->code == "CI") {
      unknown_base = has_base_folder(run, key->code) ? std::string{} : key->code;
      return key_path(run, *key);
    }
    // The explicit shortcut folder is the value itself, a full path like the
    // plain key. The other shortcut folders may not exist on this machine
    // (quick launch never does); a value below a missing one names nothing.
    if (key->code == "ZA") return key->value;
    const std::string folder = shortcut_folder(run, key->code);
    return folder.empty() ? std::string{} : folder + key->value;
  }

  static bool delete_item(ScriptRun& run, std::uint16_t i) {
    std::string unknown_base;
    const std::string path = item_path(run, i, unknown_base);
    if (!unknown_base.empty()) return unknown_base_folder(run, unknown_base);
    return path.empty() || Zmaz_Subor(run, path);
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subdel_family() { return std::make_unique<SubdelFamily>(); }

}  // namespace parelia
