// The changes a run makes to the machine, one entry per step in the order
// the steps happen: folders made, files copied or written, deleted, renamed,
// programs started, registry values and SQL statements. The recording
// services below fill it in two ways: passing each change on to the real
// service (a run with a report) or keeping it to themselves (a plan). Both
// describe a step the same way, so a plan and a run compare line by line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace parelia {

struct Change {
  // "folder", "copy", "write", "shortcut", "delete", "delete-folder",
  // "rename", "program", "document", "registry", "ini", "sql", "query",
  // "prompt" (a question: caption in `section`, answer "yes"/"no" in `state`).
  std::string kind{};
  std::string path{};      // the file, folder, program or registry key changed
  std::string from{};      // copy and rename: the source
  std::string state{};     // copy and write: "new" or "replaces"
  std::string database{};  // sql and query: the database the connection names
  std::string section{};   // ini: the section; registry: the hive
  std::string key{};       // ini and registry: the key or value name
  std::string text{};      // the value written, the statement, the arguments
  std::string family{};    // the step family that made it (empty outside them)
  bool operator==(const Change&) const = default;
};

class ChangeJournal {
 public:
  // Changes are kept only while recording is on: the script run, not the
  // start-up work around it (workspace, page files).
  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  // The step family that the next changes belong to.
  void set_family(std::string family) { family_ = std::move(family); }
  // Called with each change as it is recorded (a plan prints it at once, so
  // that it stands among the messages where it happens).
  std::function<void(const Change&)> on_change;

  void add(Change change);
  const std::vector<Change>& changes() const { return changes_; }
  std::size_t files_written() const { return files_written_; }
  std::size_t files_deleted() const { return files_deleted_; }

 private:
  bool recording_ = false;
  std::string family_;
  std::vector<Change> changes_;
  std::size_t files_written_ = 0;
  std::size_t files_deleted_ = 0;
};

// One line for a person: "copy /a/b -> /c/d (new)".
std::string describe_change(const Change& change);

}  // namespace parelia
