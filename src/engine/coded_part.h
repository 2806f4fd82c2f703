// The part that coded keys add to a value (IE_HODN_CI_, MZ_SUB_CS_, ...):
// the first key of a list whose value is not blank is used; a value of
// exactly "." adds its base alone, any other value the base followed by the
// value.
#pragma once

#include <string>
#include <vector>

#include "engine/script_run.h"

namespace parelia {

struct CodedKey {
  std::string key;          // full key name, e.g. "IE_HODN_CI_1_2"
  std::string base;         // what the key's code stands for
  bool base_is_folder = true;  // a folder: when it is empty the part names no path
  bool trim_value = true;   // the value is trimmed before it is appended
};

struct CodedPart {
  bool found = false;          // one of the keys is set
  bool unknown_folder = false;  // ... but its base is a folder that is not known
  std::string text;            // what it adds
};

CodedPart coded_part(ScriptRun& run, const std::vector<CodedKey>& keys);

}  // namespace parelia
