/*
 * Takes the first coded key with a non-blank value and builds its part from the key's base plus
 * that value.
 */
#include "engine/coded_part.h"

#include "lib/profile_ini.h"

namespace parelia {

CodedPart coded_part(ScriptRun& run, const std::vector<CodedKey>& keys) {
  CodedPart part;
  for (const auto& coded : keys) {
    const std::string value = run.read_string(coded.key);
    const std::string trimmed(trim_blanks(value));
    if (trimmed.empty()) continue;
    part.found = true;
    part.unknown_folder = coded.base_is_folder && trim_blanks(coded.base).empty();
    part.text = coded.base;
    // The untrimmed value is compared, so " . " is not ".": it appends "." after the base when
    // trimming is on.
    if (value != ".") part.text += coded.trim_value ? trimmed : value;
    return part;
  }
  return part;
}

}  // namespace parelia
