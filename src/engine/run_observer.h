// What a script run tells whoever watches it (a run report, a plan): the
// family at work, each item's progress text, each continue prompt with its
// answer, and every key the run reads from the definition file. A run
// without an observer behaves exactly as before.
#pragma once

#include <string>

namespace parelia {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void run_begins() {}
  virtual void run_ends(bool success) { (void)success; }
  // `family` of the fixed order starts on `section`.
  virtual void family_begins(const std::string& family, const std::string& section) {
    (void)family;
    (void)section;
  }
  // A progress text of an item (whether or not the run shows it).
  virtual void item(const std::string& text) { (void)text; }
  // A continue prompt and its answer: the current item failed.
  virtual void item_failed(const std::string& prompt, bool go_on) {
    (void)prompt;
    (void)go_on;
  }
  // A key of `section` read by a step family.
  virtual void key_read(const std::string& section, const std::string& key) {
    (void)section;
    (void)key;
  }
};

}  // namespace parelia
