/*
 * Wraps a real open folder for a run with a report. Each call goes to the wrapped folder first,
 * and only when it succeeds is a change recorded with the recording file system. The change's path
 * is built from the folder's shown path and the entry name. Sub-folders that are opened or made
 * are wrapped in turn, so changes deeper in the tree are recorded too.
 */
#include "recording/recording_open_folder.h"

#include "recording/recording_files.h"

namespace parelia {

std::string RecordingOpenFolder::path_of(const std::string& name) const {
  // The folder's path is kept for messages to a person; the record is one.
  return files_.shown(real_->shown_path() + name);
}

// Strips this wrapper so the real folder is given the folder it wraps; any other folder passes
// through unchanged.
platform::OpenFolder& RecordingOpenFolder::unwrapped(platform::OpenFolder& folder) {
  auto* recording = dynamic_cast<RecordingOpenFolder*>(&folder);
  return recording ? *recording->real_ : folder;
}

std::unique_ptr<platform::OpenFolder> RecordingOpenFolder::open_folder(const platform::FolderEntry& entry) {
  auto sub = real_->open_folder(entry);
  if (!sub) return nullptr;
  return std::make_unique<RecordingOpenFolder>(files_, std::move(sub));
}

std::unique_ptr<platform::OpenFolder> RecordingOpenFolder::make_folder(const std::string& name) {
  // Looked up before the call, so only a folder that did not exist records a change.
  const bool existed = real_->find_name(name).has_value();
  auto sub = real_->make_folder(name);
  if (!sub) return nullptr;
  if (!existed) files_.record({.kind = "folder", .path = path_of(name)});
  return std::make_unique<RecordingOpenFolder>(files_, std::move(sub));
}

bool RecordingOpenFolder::copy_file_in(platform::OpenFolder& from, const std::string& from_name,
                                       const std::string& to_name) {
  // Taken before the copy, which makes the name exist, to choose between "replaces" and "new".
  const bool existed = real_->find_name(to_name).has_value();
  if (!real_->copy_file_in(unwrapped(from), from_name, to_name)) return false;
  files_.record({.kind = "copy",
                 .path = path_of(to_name),
                 .from = files_.shown(from.shown_path() + from_name),
                 .state = existed ? "replaces" : "new"});
  return true;
}

bool RecordingOpenFolder::remove_file(const std::string& name) {
  if (!real_->remove_file(name)) return false;
  files_.record({.kind = "delete", .path = path_of(name)});
  return true;
}

bool RecordingOpenFolder::remove_folder(const std::string& name) {
  if (!real_->remove_folder(name)) return false;
  files_.record({.kind = "delete-folder", .path = path_of(name)});
  return true;
}

bool RecordingOpenFolder::rename(const std::string& from, const std::string& to) {
  if (!real_->rename(from, to)) return false;
  files_.record({.kind = "rename", .path = path_of(to), .from = path_of(from)});
  return true;
}

}  // namespace parelia
