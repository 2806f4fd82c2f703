#include "engine/file_copy.h"

#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "platform/files.h"

namespace parelia {

namespace {

// The prompts and progress lines around one copy; `copy` and `clear` do the
// work on the disk.
template <typename Copy, typename Clear>
bool copy_with_prompts(ScriptRun& run, const std::string& source, const std::string& destination, SourceGone gone,
                       Copy copy, Clear clear) {
  if (!copy()) {
    if (gone == SourceGone::skip && !run.services().files.file_exists(source)) return true;
    return run.ask_continue(file_texts::copy_error(source, destination));
  }
  run.report(file_texts::attributes_line(destination));
  return clear() || run.ask_continue(file_texts::attributes_error(destination));
}

}  // namespace

bool copy_into_place(ScriptRun& run, const std::string& source, const std::string& destination,
                     SourceGone gone) {
  platform::FileSystem& files = run.services().files;
  return copy_with_prompts(
      run, source, destination, gone, [&] { return files.replace_with_copy(source, destination); },
      [&] { return files.clear_attributes(destination); });
}

bool copy_into_place(ScriptRun& run, platform::CopyTarget& folder_target, const std::string& source,
                     const std::string& folder, const std::string& name, SourceGone gone) {
  return copy_with_prompts(
      run, source, folder + name, gone, [&] { return folder_target.replace_with_copy(source, name); },
      [&] { return folder_target.clear_attributes(name); });
}

}  // namespace parelia
