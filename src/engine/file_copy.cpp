#include "engine/file_copy.h"

#include "engine/file_step_texts.h"
#include "engine/script_run.h"
#include "platform/files.h"

namespace parelia {

bool copy_into_place(ScriptRun& run, const std::string& source, const std::string& destination,
                     SourceGone gone) {
  platform::FileSystem& files = run.services().files;
  if (!files.replace_with_copy(source, destination)) {
    if (gone == SourceGone::skip && !files.file_exists(source)) return true;
    return run.ask_continue(file_texts::copy_error(source, destination));
  }
  run.report(file_texts::attributes_line(destination));
  return files.clear_attributes(destination) || run.ask_continue(file_texts::attributes_error(destination));
}

}  // namespace parelia
