// SUBRENAM: files renamed (moved) below the installation, server or system
// folder.
#include <memory>
#include <string>

#include "engine/deletion.h"
#include "engine/families.h"
#include "engine/file_step_texts.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"
#include "platform/files.h"

namespace parelia {
namespace {

class SubrenamFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBRENAM"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("SUBRENAM"); }
  bool exec(ScriptRun& run) override {
    return for_each_item(run, "SUBRENAM", [&](std::uint16_t i) { return rename_item(run, i); });
  }

 private:
  // The path of the first key set, or empty; `unknown_base` tells that the
  // key is set below a folder that is not known.
  static std::string item_path(ScriptRun& run, std::initializer_list<PathKey> keys, std::uint16_t i,
                               std::string& unknown_base) {
    auto key = first_set_key(run, keys, i);
    if (key && !has_base_folder(run, key->code)) unknown_base = key->code;
    return key ? key_path(run, *key) : std::string{};
  }

  static bool rename_item(ScriptRun& run, std::uint16_t i) {
    platform::FileSystem& files = run.services().files;
    std::string unknown_base;
    // The system-folder keys carry the prefixes of SUBCOPY.
    const std::string old_name =
        item_path(run, {{"SR_ZDROJ_CI_", "CI"}, {"SR_ZDROJ_CS_", "CS"}, {"SC_ZDROJ_CW_", "CW"}}, i, unknown_base);
    const std::string new_name =
        item_path(run, {{"SR_CIEL_CI_", "CI"}, {"SR_CIEL_CS_", "CS"}, {"SC_CIEL_CW_", "CW"}}, i, unknown_base);
    if (!unknown_base.empty()) return unknown_base_folder(run, unknown_base);
    if (old_name.empty() || !files.file_exists(old_name)) return true;
    if (new_name.empty()) return true;
    // Both names may be the same file (spelled in another case); deleting
    // the "old" one under its new name would lose it.
    if (files.same_file(old_name, new_name)) return true;
    if ((files.file_exists(new_name) || files.is_link(new_name)) && !Zmaz_Subor(run, new_name))
      return run.ask_continue(file_texts::rename_error(old_name, new_name));
    run.report(file_texts::attributes_line(old_name));
    if (!files.clear_attributes(old_name) && !run.ask_continue(file_texts::attributes_error(old_name))) return false;
    run.report("Premenuvávam súbor: " + old_name + " na " + new_name);
    return files.move_file(old_name, new_name) || run.ask_continue(file_texts::rename_error(old_name, new_name));
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subrenam_family() { return std::make_unique<SubrenamFamily>(); }

}  // namespace parelia
