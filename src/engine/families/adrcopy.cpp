// ADRCOPY: the plain files of a folder copied from the source folder
// (subfolders and names beginning with "." are left out).
#include <memory>
#include <string>

#include "engine/families.h"
#include "engine/file_copy.h"
#include "engine/file_step_texts.h"
#include "engine/item_paths.h"
#include "engine/script_run.h"
#include "lib/paths.h"
#include "platform/files.h"

namespace parelia {
namespace {

class AdrcopyFamily final : public StepFamily {
 public:
  const char* name() const override { return "ADRCOPY"; }
  std::uint16_t count(ScriptRun& run) override { return run.key_count("ADRCOPY"); }
  bool exec(ScriptRun& run) override {
    return for_each_item(run, "ADRCOPY", [&](std::uint16_t i) { return copy_item(run, i); });
  }

 private:
  static bool copy_item(ScriptRun& run, std::uint16_t i) {
    platform::FileSystem& files = run.services().files;
    // File names are appended to the folder, so it needs its separator even
    // when the script left it out.
    const std::string folder =
        with_trailing_separator(run.source_dir() + run.read_string("AC_ZDROJ_" + std::to_string(i)));
    auto key = first_set_key(run, {{"AC_CIEL_CS_", "CS"}, {"AC_CIEL_CI_", "CI"}, {"AC_CIEL_CW_", "CW"}}, i);
    if (!key) return true;
    if (!has_base_folder(run, key->code)) return unknown_base_folder(run, key->code);
    std::string destination = key_path(run, *key);
    if (destination.empty()) return true;
    // On going on after this prompt each copy below fails with its own.
    if (!ensure_folder(files, destination, true) && !run.ask_continue(file_texts::folder_error(destination)))
      return false;
    // A source folder from the package is entered also when it is a link.
    auto entries = files.list_folder(folder, true);
    if (!entries) return run.ask_continue(file_texts::copy_error(folder, destination));
    // The destination is found and read once for all its files.
    auto target_folder = files.copy_target(destination);
    for (const auto& entry : *entries) {
      if (entry.kind == platform::EntryKind::folder || entry.hidden) continue;
      const std::string source = folder + entry.name;
      // A link to a folder counts as the folder it stands for.
      if (entry.kind == platform::EntryKind::link && files.dir_exists(source)) continue;
      const std::string target = destination + entry.name;
      run.report(file_texts::copy_line(source, target));
      // A dangling link or a file that has gone since the folder was read
      // is passed over. A plain file is only looked for again when its
      // copy fails: one look less for every file.
      if (entry.kind != platform::EntryKind::file && !files.file_exists(source)) continue;
      if (!copy_into_place(run, *target_folder, source, destination, entry.name, SourceGone::skip)) return false;
    }
    // The item has copied its folder only once the copies are on the disk.
    return target_folder->finish() || run.ask_continue(file_texts::copy_error(folder, destination));
  }
};

}  // namespace

std::unique_ptr<StepFamily> make_adrcopy_family() { return std::make_unique<AdrcopyFamily>(); }

}  // namespace parelia
