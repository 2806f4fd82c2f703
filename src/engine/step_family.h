// One step family of the script engine (DIR_MADE, SUBCOPY, ... module
// version records). The engine core holds the seventeen families in one
// table in their fixed order (step_families.cpp) and calls them once per
// script section: first `count` in the counting pass, then `exec` in the
// execution pass.
#pragma once

#include <cstdint>

namespace parelia {

class ScriptRun;

class StepFamily {
 public:
  virtual ~StepFamily() = default;
  // The family's name as the count key spells it, for logs and tests.
  virtual const char* name() const = 0;
  // What the family adds to the progress total for `run.section()`
  // (16-bit arithmetic: the caller adds modulo 65536).
  virtual std::uint16_t count(ScriptRun& run) = 0;
  // Runs the family's items of `run.section()` in order, advancing the
  // progress bar as the family's rules say. Returns false when the run must
  // stop at once (No at a continue prompt); failures answered Yes set the
  // failure flag through `run` and return true.
  virtual bool exec(ScriptRun& run) = 0;
};

}  // namespace parelia
