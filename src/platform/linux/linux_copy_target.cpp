// The destination folder of a folder copy: mapped once and read once, so
// that each file costs no more look-ups than the copy itself needs.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/text_case.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/native_copy.h"

namespace parelia::platform {
namespace {

class LinuxCopyTarget final : public CopyTarget {
 public:
  LinuxCopyTarget(LinuxFileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {
    auto mapped = files_.map(folder_);
    if (!mapped) return;
    native_ = *mapped;
    while (native_.size() > 1 && native_.back() == '/') native_.pop_back();
    DIR* dir = ::opendir(native_.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) remember(e->d_name);
    ::closedir(dir);
    read_ = true;
    if (native_ != "/") native_ += '/';
  }

  bool replace_with_copy(const std::string& from, const std::string& name) override {
    auto source = files_.map(from);
    if (!source) return false;
    bool absent = false;
    auto target = resolve(name, absent);
    if (!target) return files_.replace_with_copy(from, folder_ + name);
    // Each copy is complete before it takes its name; flushing them to the
    // disk one by one would cost a wait for the disk per file, so finish()
    // flushes them all at once.
    if (!copy_over_native(*source, *target, absent, false)) return false;
    unflushed_ = true;
    if (absent) remember(name);
    return true;
  }

  bool finish() override {
    if (!unflushed_) return true;
    unflushed_ = false;
    return flush_file_system_of(native_);
  }

  bool clear_attributes(const std::string& name) override {
    bool absent = false;
    auto target = resolve(name, absent);
    return target ? clear_attributes_native(*target) : files_.clear_attributes(folder_ + name);
  }

 private:
  void remember(const std::string& name) {
    if (name == "." || name == "..") return;
    auto& spellings = by_folded_[fold_case(name)];
    spellings.insert(std::lower_bound(spellings.begin(), spellings.end(), name), name);
  }

  // The mapped path of `name` in the folder as map() would find it, or
  // nullopt where the listing cannot tell (then the whole path is mapped
  // afresh). `absent` is set when no spelling of the name was there.
  std::optional<std::string> resolve(const std::string& name, bool& absent) {
    if (!read_ || name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
      return std::nullopt;
    const std::string exact = native_ + name;
    auto found = by_folded_.find(fold_case(name));
    std::vector<std::string> others;
    if (found != by_folded_.end())
      for (const auto& spelling : found->second)
        if (equals_ignore_case(spelling, name)) others.push_back(spelling);
    if (others.empty()) {
      absent = true;
      return exact;
    }
    if (std::find(others.begin(), others.end(), name) != others.end()) return exact;
    // Only another spelling was there: the exact one wins should it have
    // appeared since, and a spelling that has gone is looked for afresh.
    struct stat st;
    if (::lstat(exact.c_str(), &st) == 0) return exact;
    const std::string taken = native_ + others.front();
    if (::lstat(taken.c_str(), &st) != 0) return std::nullopt;
    if (others.size() > 1 && files_.on_ambiguous_name) files_.on_ambiguous_name(exact, taken);
    return taken;
  }

  LinuxFileSystem& files_;
  std::string folder_;   // as the system writes it, with its separator
  std::string native_;   // mapped, with a trailing '/'
  bool read_ = false;    // the names below are the folder's
  bool unflushed_ = false;  // copies made since the last finish()
  // The names of the folder by their folded spelling, each list in byte order.
  std::unordered_map<std::string, std::vector<std::string>> by_folded_;
};

}  // namespace

std::unique_ptr<CopyTarget> LinuxFileSystem::copy_target(const std::string& folder) {
  return std::make_unique<LinuxCopyTarget>(*this, folder);
}

}  // namespace parelia::platform
