/*
 * Builds a whole ZIP archive in one string. Each member is compressed with the chosen method, and
 * its local header, name and data are appended. A matching central-directory record is collected
 * in a separate string. The header fields that both records share are serialized once, so the two
 * cannot disagree. After the last member come the directory and its end record. A size check
 * throws std::length_error instead of returning an archive whose 16- or 32-bit fields would wrap.
 */
#include "lib/zip_write_archive.h"

#include <stdexcept>

#include "lib/zip_crc32.h"
#include "lib/zip_dos_time.h"
#include "lib/zip_encoders.h"
#include "lib/zip_local_header.h"

namespace parelia::zip {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersionNeeded = 10;  // 1.0: the methods before Deflate

// Little-endian, low byte first, as every ZIP field is stored; put32 writes its low half first, so
// 0x04034B50 becomes the bytes 50 4B 03 04.
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

const NamedPackMethod kPackMethods[10] = {
    {"stored", PackMethod::stored},          {"shrink", PackMethod::shrink},
    {"reduce1", PackMethod::reduce1},        {"reduce2", PackMethod::reduce2},
    {"reduce3", PackMethod::reduce3},        {"reduce4", PackMethod::reduce4},
    {"implode", PackMethod::implode},        {"implode-4k", PackMethod::implode_4k},
    {"implode-2trees", PackMethod::implode_2trees}, {"implode-4k-2trees", PackMethod::implode_4k_2trees},
};

std::uint16_t method_number(PackMethod method) {
  switch (method) {
    case PackMethod::stored: return 0;
    case PackMethod::shrink: return 1;
    case PackMethod::reduce1: return 2;
    case PackMethod::reduce2: return 3;
    case PackMethod::reduce3: return 4;
    case PackMethod::reduce4: return 5;
    default: return 6;
  }
}

namespace {

// implode and implode-2trees set the first field, implode and implode-4k the second, which matches
// the 8K-window and three-tree forms.
ImplodeOptions implode_options(PackMethod method) {
  return {method == PackMethod::implode || method == PackMethod::implode_2trees,
          method == PackMethod::implode || method == PackMethod::implode_4k};
}

// The member's data as stored and the general-purpose flags that go with it.
std::string encode(const std::string& content, PackMethod method, std::uint16_t& flags) {
  const std::uint16_t number = method_number(method);
  flags = 0;
  if (number == 0) return content;
  if (number == 1) return shrink_bytes(content);
  // Numbers 2 to 5 are reduce with factors 1 to 4.
  if (number <= 5) return reduce_bytes(content, number - 1);
  // Only Implode sets general-purpose flags; they tell the reader the window size and whether a
  // literal tree is present.
  flags = implode_flags(implode_options(method));
  return implode_bytes(content, implode_options(method));
}

// Throws when `value` needs more than 32 bits.
std::uint32_t fits32(std::uint64_t value) {
  if (value > kMaxSize) throw std::length_error("too large for a ZIP archive without 64-bit sizes");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string build_archive(const std::vector<ArchiveMember>& members, PackMethod method) {
  // Checked before any work, since the end record stores the count in 16 bits.
  if (members.size() > kMaxEntries) throw std::length_error("too many entries for a ZIP archive");
  std::string archive, directory;
  for (const auto& m : members) {
    std::uint16_t flags = 0;
    const std::string data = encode(m.content, method, flags);
    // Checked after encoding, because the compressed size is known only then; the casts below rely
    // on these checks.
    fits32(m.content.size());
    fits32(data.size());
    const DosStamp stamp = unix_to_dos_time(m.mtime);
    const std::uint32_t crc = crc32_of(m.content.data(), m.content.size());
    // The local header's offset goes into the central record and must itself fit in 32 bits.
    const auto offset = fits32(archive.size());

    // The fields both headers share, from "version needed" to the name length.
    std::string common;
    put16(common, kVersionNeeded);
    put16(common, flags);
    put16(common, method_number(method));
    put16(common, stamp.time);
    put16(common, stamp.date);
    put32(common, crc);
    put32(common, static_cast<std::uint32_t>(data.size()));
    put32(common, static_cast<std::uint32_t>(m.content.size()));
    put16(common, static_cast<std::uint32_t>(m.name.size()));
    put16(common, 0);  // extra field length

    put32(archive, kLocalHeaderSignature);
    archive += common + m.name + data;

    put32(directory, kCentralHeaderSignature);
    put16(directory, kVersionNeeded);  // made by: MS-DOS, 1.0
    directory += common;
    put16(directory, 0);  // comment length
    put16(directory, 0);  // disk number
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += m.name;
  }
  // Both the directory's offset and its end must fit: an archive of 0xFFFFFFF0 bytes with a
  // 32-byte directory passes the first check and throws at the second.
  const auto directory_offset = fits32(archive.size());
  fits32(archive.size() + directory.size());
  archive += directory;
  put32(archive, kEndSignature);
  // This disk's number and the disk where the directory starts, both 0 in a single-file archive.
  put16(archive, 0);
  put16(archive, 0);
  // Entries on this disk and entries in total are the same count.
  put16(archive, static_cast<std::uint32_t>(members.size()));
  put16(archive, static_cast<std::uint32_t>(members.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directory_offset);
  put16(archive, 0);  // comment length
  return archive;
}

}  // namespace parelia::zip
