// The bounds of one download, applied to the bytes on their way to the
// partial file: never more than the server announced, never more than the
// cap, and never so much that the target's file system is left with less
// than the larger of 64 MiB and 5% of its size. A write past a bound fails,
// which ends the transfer.
#pragma once

#include <cstdint>
#include <string>

#include "lib/sha256.h"
#include "platform/files.h"

namespace parelia {

// Free room a download must leave: the larger of this and 5%.
inline constexpr std::uint64_t kMinFreeSpace = 64ULL * 1024 * 1024;

// The free room the file system of `space` must keep.
std::uint64_t reserved_space(const platform::DiskSpace& space);

class DownloadGuard : public platform::WriteStream {
 public:
  enum class Stop { none, too_large, no_space, write_failed };

  // `held` bytes of the file are already in `out`'s file (a continued
  // download); `limit` is the most the whole file may hold. `hash`, when
  // given, sees every byte passed on.
  DownloadGuard(platform::WriteStream& out, platform::FileSystem& files, std::string folder, std::uint64_t limit,
                std::uint64_t held, Sha256* hash);

  // Whether the file system has the room to begin at all.
  bool room_to_begin();
  // The server's announced size of the whole file (-1: none). A size past
  // the limit, or one that would not leave the room, stops the download.
  void announce(std::int64_t size);

  bool write(const void* data, std::size_t size) override;
  bool close() override { return out_.close(); }

  Stop stop() const { return stop_; }
  // True when the server announced a size and less than that arrived: a
  // transfer that ended early, whatever the connection said.
  bool short_of_announced() const { return announced_ && total_ < limit_; }

 private:
  bool room_for(std::uint64_t more);

  platform::WriteStream& out_;
  platform::FileSystem& files_;
  std::string folder_;
  std::uint64_t limit_;
  std::uint64_t total_;
  std::uint64_t checked_at_;
  Sha256* hash_;
  Stop stop_ = Stop::none;
  bool announced_ = false;
};

}  // namespace parelia
