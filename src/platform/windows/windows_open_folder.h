// A folder held open by a handle for a walk. Every entry is opened relative
// to that handle (NtCreateFile with a root directory) by its plain name and
// never through a reparse point (FILE_OPEN_REPARSE_POINT); a subfolder is
// entered only when its volume and file ID are those that were listed.
#pragma once

#include <memory>
#include <string>

#include "platform/open_folder.h"
#include "platform/windows/win_handle.h"

namespace parelia::platform {

class WindowsOpenFolder final : public OpenFolder {
 public:
  // Opens the folder at `path`; a reparse point there is entered only with
  // `enter_link`. nullptr when it is no folder or cannot be opened.
  static std::unique_ptr<WindowsOpenFolder> open(const std::string& path, bool enter_link);

  WindowsOpenFolder(win::Handle folder, std::string shown_path);

  const std::string& shown_path() const override { return shown_path_; }
  std::optional<std::vector<FolderEntry>> entries() override;
  std::optional<std::string> find_name(const std::string& name) override;
  std::unique_ptr<OpenFolder> open_folder(const FolderEntry& entry) override;
  std::unique_ptr<OpenFolder> make_folder(const std::string& name) override;
  std::unique_ptr<ReadStream> open_read(const std::string& name) override;
  std::unique_ptr<ReadStream> open_read_following(const std::string& name) override;
  bool copy_file_in(OpenFolder& from, const std::string& from_name, const std::string& to_name) override;
  bool clear_attributes(const std::string& name) override;
  bool remove_file(const std::string& name) override;
  bool remove_folder(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to) override;

 private:
  std::unique_ptr<WindowsOpenFolder> child(win::Handle folder, const std::string& name);

  win::Handle folder_;
  std::string shown_path_;
  std::uint64_t volume_ = 0;
};

}  // namespace parelia::platform
