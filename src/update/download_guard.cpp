#include "update/download_guard.h"

#include <algorithm>

namespace parelia {
namespace {

// The free room is looked at again after every this many bytes.
constexpr std::uint64_t kSpaceCheckInterval = 4ULL * 1024 * 1024;

}  // namespace

std::uint64_t reserved_space(const platform::DiskSpace& space) {
  return std::max(kMinFreeSpace, space.capacity / 20);
}

DownloadGuard::DownloadGuard(platform::WriteStream& out, platform::FileSystem& files, std::string folder,
                             std::uint64_t limit, std::uint64_t held, Sha256* hash)
    : out_(out),
      files_(files),
      folder_(std::move(folder)),
      limit_(limit),
      total_(held),
      checked_at_(held),
      hash_(hash) {}

bool DownloadGuard::room_for(std::uint64_t more) {
  const auto space = files_.disk_space(folder_);
  // A file system that does not say how full it is is not held up.
  if (!space) return true;
  return space->available >= more && space->available - more >= reserved_space(*space);
}

bool DownloadGuard::room_to_begin() {
  if (room_for(0)) return true;
  stop_ = Stop::no_space;
  return false;
}

void DownloadGuard::announce(std::int64_t size) {
  if (size < 0 || stop_ != Stop::none) return;
  const auto announced = static_cast<std::uint64_t>(size);
  if (announced > limit_) {
    stop_ = Stop::too_large;
  } else {
    // From here on the server is held to its word.
    limit_ = announced;
    announced_ = true;
    if (!room_for(announced > total_ ? announced - total_ : 0)) stop_ = Stop::no_space;
  }
}

bool DownloadGuard::write(const void* data, std::size_t size) {
  if (stop_ != Stop::none) return false;
  if (size > limit_ - std::min(limit_, total_)) {
    stop_ = Stop::too_large;
    return false;
  }
  if (total_ + size - checked_at_ >= kSpaceCheckInterval) {
    checked_at_ = total_ + size;
    if (!room_for(size)) {
      stop_ = Stop::no_space;
      return false;
    }
  }
  if (!out_.write(data, size)) {
    stop_ = Stop::write_failed;
    return false;
  }
  if (hash_) hash_->update(data, size);
  total_ += size;
  return true;
}

}  // namespace parelia
