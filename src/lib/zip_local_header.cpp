/*
 * Reads one local header field by field, returning false at the end of the archive or at a
 * central-directory header. An unexpected signature is reported, but the header is still read. Of
 * the name and of the extra field at most kNameLimit bytes each are kept, and a longer one is
 * reported.
 */
#include "lib/zip_local_header.h"

#include <algorithm>

#include "lib/zip_messages.h"

namespace parelia::zip {
namespace {

// Reads `length` bytes and keeps the first kNameLimit of them.
std::string read_limited(ArchiveInput& in, std::uint16_t length) {
  const std::size_t kept_length = std::min<std::size_t>(length, kNameLimit);
  std::string kept;
  kept.reserve(kept_length);
  for (std::size_t i = 0; i < kept_length; ++i) kept.push_back(static_cast<char>(in.byte()));
  in.skip(length - kept_length);
  return kept;
}

}  // namespace

bool read_local_header(ArchiveInput& in, LocalHeader& h, const std::string& archive_path,
                       const MessageSink& report) {
  if (in.at_end()) return false;
  const std::uint32_t signature = in.u32();
  if (in.at_end() || signature == kCentralHeaderSignature) return false;
  if (signature != kLocalHeaderSignature) report(msg::kBadHeader + archive_path);

  h.version_needed = in.u16();
  h.flags = in.u16();
  h.method = in.u16();
  h.dos_time = in.u16();
  h.dos_date = in.u16();
  h.crc = in.u32();
  h.compressed_size = in.u32();
  h.uncompressed_size = in.u32();
  h.name_length = in.u16();
  h.extra_length = in.u16();
  // Past the end every byte reads as 0xFF, so a single check after the fixed fields is enough.
  if (in.at_end()) return false;
  if (h.name_length > kNameLimit) report(msg::kBadName);
  h.name = read_limited(in, h.name_length);
  if (h.extra_length > kNameLimit) report(msg::kBadName);
  h.extra = read_limited(in, h.extra_length);
  return !in.at_end();
}

}  // namespace parelia::zip
