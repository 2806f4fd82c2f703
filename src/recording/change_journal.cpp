/*
 * Keeps the changes made while recording is on, counts files written and deleted, and turns a
 * change into one line of text.
 */
#include "recording/change_journal.h"

#include <utility>

namespace parelia {

void ChangeJournal::add(Change change) {
  // When recording is off the change is dropped: no counts, no entry and no on_change call.
  if (!recording_) return;
  change.family = family_;
  const std::string& kind = change.kind;
  // A "delete-folder" counts as neither a file written nor a file deleted.
  if (kind == "copy" || kind == "write" || kind == "shortcut") ++files_written_;
  if (kind == "delete") ++files_deleted_;
  changes_.push_back(std::move(change));
  if (on_change) on_change(changes_.back());
}

std::string describe_change(const Change& c) {
  std::string line = c.kind + " ";
  if (c.kind == "copy" || c.kind == "rename") line += c.from + " -> ";
  if (c.kind == "sql" || c.kind == "query") return line + "[" + c.database + "] " + c.text;
  if (c.kind == "prompt") return line + "[" + c.section + "] " + c.text + " -> " + c.state;
  if (c.kind == "registry") return line + c.section + "\\" + c.path + " " + c.key + "=" + c.text;
  if (c.kind == "ini") return line + c.path + " [" + c.section + "] " + c.key + "=" + c.text;
  line += c.path;
  if (c.kind == "program" && !c.text.empty()) line += " " + c.text;
  if (!c.state.empty()) line += " (" + c.state + ")";
  return line;
}

}  // namespace parelia
