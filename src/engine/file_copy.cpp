#include "engine/file_copy.h"

#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "platform/files.h"

namespace parelia {

namespace {

// The prompts and progress lines around one copy; `copy` and `clear` do the
// work on the disk.
template <typename Copy, typename Gone, typename Clear>
bool copy_with_prompts(ScriptRun& run, const std::string& source, const std::string& destination, SourceGone gone,
                       Copy copy, Gone source_gone, Clear clear) {
  if (!copy()) {
    if (gone == SourceGone::skip && source_gone()) return true;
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
      [&] { return !files.file_exists(source); }, [&] { return files.clear_attributes(destination); });
}

bool copy_into_place(ScriptRun& run, platform::OpenFolder& from, platform::OpenFolder* to, const std::string& name,
                     const std::string& source, const std::string& destination, SourceGone gone) {
  // The destination's own spelling of the name (another case) is the one
  // replaced, as for a copy by path; a new name keeps the source's.
  std::string target = name;
  return copy_with_prompts(
      run, source, destination, gone,
      [&] {
        if (!to) return false;
        target = to->find_name(name).value_or(name);
        return to->copy_file_in(from, name, target);
      },
      [&] { return from.find_name(name) != name; }, [&] { return to->clear_attributes(target); });
}

}  // namespace parelia
