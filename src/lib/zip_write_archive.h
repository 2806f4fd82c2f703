// Writes a whole ZIP archive in memory with the legacy methods.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parelia::zip {

// The ways a member can be stored. `implode` (8K window, three trees) is the
// one packages use; the others exist so that every form can be made.
enum class PackMethod {
  stored,
  shrink,
  reduce1,
  reduce2,
  reduce3,
  reduce4,
  implode,
  implode_4k,
  implode_2trees,
  implode_4k_2trees,
};

// Every PackMethod with its name on the command line ("stored", "shrink",
// "reduce1" ... "reduce4", "implode", "implode-4k", "implode-2trees",
// "implode-4k-2trees").
struct NamedPackMethod {
  const char* name;
  PackMethod method;
};
extern const NamedPackMethod kPackMethods[10];

struct ArchiveMember {
  std::string name;     // as stored, '/' or '\' between folders
  std::string content;  // the file's bytes
  std::int64_t mtime = 0;  // seconds since the epoch, stored as local DOS time
};

// What an archive without the 64-bit extensions can describe: entries
// (16-bit counts) and bytes of a file, of its compressed data and of the
// archive up to its central directory (32-bit sizes and offsets).
inline constexpr std::size_t kMaxEntries = 0xFFFF;
inline constexpr std::uint64_t kMaxSize = 0xFFFFFFFF;

// Local headers with each member's data compressed by `method`, then the
// central directory and its end record. Throws std::length_error when the
// members exceed kMaxEntries or a size or offset would exceed kMaxSize.
std::string build_archive(const std::vector<ArchiveMember>& members, PackMethod method);

// The method number a PackMethod is stored with (0 to 6).
std::uint16_t method_number(PackMethod method);

}  // namespace parelia::zip
