// SUBCOPY: single files copied from the source folder.
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/file_copy.h"
#include "engine/file_step_texts.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"
#include "platform/files.h"

namespace parelia {
namespace {

class SubcopyFamily final : public StepFamily {
 public:
  const char* name() const override { return "SUBCOPY"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("SUBCOPY"); }
  bool exec(ScriptRun& run) override {
    // Each item's result decides the loop: copy_item returns false only when the run must stop.
    return for_each_item(run, "SUBCOPY", [&](std::uint16_t i) { return copy_item(run, i); });
  }

 private:
  static bool copy_item(ScriptRun& run, std::uint16_t i) {
    // The source name is taken relative to the run's source folder.
    const std::string source = run.source_dir() + run.read_string("SC_ZDROJ_" + std::to_string(i));
    // The first destination key that is set wins, in the order CS, CI, CW; an item with none is
    // passed over without a prompt.
    auto key = first_set_key(run, {{"SC_CIEL_CS_", "CS"}, {"SC_CIEL_CI_", "CI"}, {"SC_CIEL_CW_", "CW"}}, i);
    if (!key) return true;
    // An unknown base folder is reported, and the answer to that prompt becomes the item's result.
    if (!has_base_folder(run, key->code)) return unknown_base_folder(run, key->code);
    // Only the base folder is made; a folder below it must exist already.
    if (!ensure_base_folder(run, key->code)) return false;
    const std::string destination = key_path(run, *key);
    if (destination.empty()) return true;
    run.report(file_texts::copy_line(source, destination));
    // A missing source is asked about instead of copied; a Yes moves on to the next item.
    if (!run.services().files.file_exists(source))
      return run.ask_continue("Neexistuje zdrojovy súbor " + source + ". Kopírovanie sa nevykoná. Mám pokračovať?");
    return copy_into_place(run, source, destination);
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_subcopy_family() { return std::make_unique<SubcopyFamily>(); }

}  // namespace parelia
