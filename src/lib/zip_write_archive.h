// Writes a whole ZIP archive in memory with the legacy methods.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parelia::zip {

enum class PackMethod { stored, shrink, implode };

struct ArchiveMember {
  std::string name;     // as stored, '/' or '\' between folders
  std::string content;  // the file's bytes
  std::int64_t mtime = 0;  // seconds since the epoch, stored as local DOS time
};

// Local headers with each member's data compressed by `method`, then the
// central directory and its end record.
std::string build_archive(const std::vector<ArchiveMember>& members, PackMethod method);

// The method number a PackMethod is stored with (0, 1 or 6).
std::uint16_t method_number(PackMethod method);

}  // namespace parelia::zip
