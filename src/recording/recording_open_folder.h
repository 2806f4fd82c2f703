// The open folder of a run with a report: every change made through the
// real open folder (see platform/open_folder.h) is recorded as the file
// system records it, with the entry's path for a person.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/open_folder.h"

namespace parelia {

class RecordingFileSystem;

class RecordingOpenFolder final : public platform::OpenFolder {
 public:
  RecordingOpenFolder(RecordingFileSystem& files, std::unique_ptr<platform::OpenFolder> real)
      : files_(files), real_(std::move(real)) {}

  const std::string& shown_path() const override { return real_->shown_path(); }
  std::optional<std::vector<platform::FolderEntry>> entries() override { return real_->entries(); }
  std::optional<std::string> find_name(const std::string& name) override { return real_->find_name(name); }
  std::unique_ptr<platform::OpenFolder> open_folder(const platform::FolderEntry& entry) override;
  std::unique_ptr<platform::OpenFolder> make_folder(const std::string& name) override;
  std::unique_ptr<platform::ReadStream> open_read(const std::string& name) override { return real_->open_read(name); }
  std::unique_ptr<platform::ReadStream> open_read_following(const std::string& name) override {
    return real_->open_read_following(name);
  }
  bool copy_file_in(platform::OpenFolder& from, const std::string& from_name, const std::string& to_name) override;
  bool clear_attributes(const std::string& name) override { return real_->clear_attributes(name); }
  bool remove_file(const std::string& name) override;
  bool remove_folder(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool flush() override { return real_->flush(); }

 private:
  std::string path_of(const std::string& name) const;
  static platform::OpenFolder& unwrapped(platform::OpenFolder& folder);

  RecordingFileSystem& files_;
  std::unique_ptr<platform::OpenFolder> real_;
};

}  // namespace parelia
