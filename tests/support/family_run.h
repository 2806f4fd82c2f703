// Runs one step family alone on a section of the definition file and keeps
// what the user saw: the continue prompts and whether the run goes on.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/step_family.h"
#include "support/engine_harness.h"

namespace parelia::testing {

struct FamilyOutcome {
  bool goes_on = true;
  bool failed = false;
  std::vector<std::string> prompts;  // texts of the questions, in order
  std::vector<std::string> lines;    // progress lines, in order
};

// `keys` are the lines of section INSTAL_1; `answers` answer the prompts in
// order (No once they run out).
inline FamilyOutcome run_family(EngineHarness& h, StepFamily& family, const std::string& keys,
                                std::deque<bool> answers = {}) {
  h.definition("[INSTAL_1]\n" + keys);
  h.ui.answers = std::move(answers);
  h.ui.shown.clear();
  h.host.progress_lines.clear();
  auto r = h.make_run();
  FamilyOutcome out;
  out.goes_on = family.exec(r->run);
  out.failed = r->run.failed();
  out.prompts = h.ui.texts();
  out.lines = h.host.progress_lines;
  return out;
}

}  // namespace parelia::testing
