// The local file header that precedes each entry's data.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zip_archive_input.h"
#include "lib/zip_decoders.h"

namespace parelia::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr std::size_t kNameLimit = 255;  // characters of the name and bytes of the extra field kept

struct LocalHeader {
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dos_time = 0;
  std::uint16_t dos_date = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t uncompressed_size = 0;
  std::uint16_t name_length = 0;
  std::uint16_t extra_length = 0;
  std::string name;   // the stored bytes, at most kNameLimit
  std::string extra;  // at most kNameLimit bytes, never interpreted
};

// Reads the next local header. Returns false when there is no further
// entry: at the end of the archive, at the first central-directory header,
// and when the archive ends inside the header (a truncated archive, whose
// remains would only read as 0xFF bytes). A wrong signature is reported with
// kBadHeader + `archive_path` and the bytes are read as a header all the
// same; a name or extra field over kNameLimit is reported with kBadName.
// Throws ArchiveReadError.
bool read_local_header(ArchiveInput& in, LocalHeader& header, const std::string& archive_path,
                       const MessageSink& report);

}  // namespace parelia::zip
