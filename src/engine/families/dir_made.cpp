// DIR_MADE: folders created below the installation or the server folder.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/file_step_texts.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"

namespace parelia {
namespace {

class DirMadeFamily final : public StepFamily {
 public:
  const char* name() const override { return "DIR_MADE"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("DIR_MADE"); }
  bool exec(ScriptRun& run) override {
    return for_each_item(run, "DIR_MADE", [&](std::uint16_t i) { return make_item(run, i); });
  }

 private:
  // No progress line: creating folders is quick and says nothing new.
  static bool make_item(ScriptRun& run, std::uint16_t i) {
    auto key = first_set_key(run, {{"DIRMD_CS_", "CS"}, {"DIRMD_CI_", "CI"}}, i);
    if (!key) return true;
    if (!has_base_folder(run, key->code)) return unknown_base_folder(run, key->code);
    if (!ensure_base_folder(run, key->code)) return false;
    std::string folder = key_path(run, *key);
    if (folder.empty() || ensure_folder(run.services().files, folder, true)) return true;
    return run.ask_continue(file_texts::folder_error(folder));
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_dir_made_family() { return std::make_unique<DirMadeFamily>(); }

}  // namespace parelia
