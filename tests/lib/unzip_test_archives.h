// Hand-made archive bytes for the ZIP reader's tests: entries with any
// method, flags, CRC and name, including ones no sound tool would write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/zip_crc32.h"

namespace parelia::testing {

struct RawEntry {
  std::string name;
  std::string data;           // the compressed bytes as stored
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;      // stored CRC
  std::uint32_t size = 0;     // stored uncompressed size
  std::uint16_t dos_time = 0x6000;  // 12:00:00
  std::uint16_t dos_date = 0x5A21;  // 2025-01-01

  // A stored entry whose header matches its data.
  static RawEntry stored(std::string name, std::string content) {
    RawEntry e{std::move(name), std::move(content)};
    e.crc = zip::crc32_of(e.data.data(), e.data.size());
    e.size = static_cast<std::uint32_t>(e.data.size());
    return e;
  }
};

inline void put_le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The local header and data of one entry.
inline std::string local_entry(const RawEntry& e) {
  std::string out;
  put_le(out, 0x04034B50, 4);
  put_le(out, 10, 2);
  put_le(out, e.flags, 2);
  put_le(out, e.method, 2);
  put_le(out, e.dos_time, 2);
  put_le(out, e.dos_date, 2);
  put_le(out, e.crc, 4);
  put_le(out, static_cast<std::uint32_t>(e.data.size()), 4);
  put_le(out, e.size, 4);
  put_le(out, static_cast<std::uint32_t>(e.name.size()), 2);
  put_le(out, 0, 2);
  return out + e.name + e.data;
}

// Entries followed by the start of a central directory, which ends the walk.
inline std::string archive_of(std::initializer_list<RawEntry> entries) {
  std::string out;
  for (const auto& e : entries) out += local_entry(e);
  put_le(out, 0x02014B50, 4);
  return out;
}

// Entries with a full central directory and its end record, as other
// readers (Info-ZIP unzip) need them.
inline std::string complete_archive_of(std::initializer_list<RawEntry> entries) {
  std::string out, directory;
  for (const auto& e : entries) {
    const std::string local = local_entry(e);
    put_le(directory, 0x02014B50, 4);
    put_le(directory, 10, 2);                            // made by
    directory += local.substr(4, 26);                    // the fields both headers share
    put_le(directory, 0, 4);                             // comment length, disk number
    put_le(directory, 0, 2);                             // internal attributes
    put_le(directory, 0, 4);                             // external attributes
    put_le(directory, static_cast<std::uint32_t>(out.size()), 4);
    directory += e.name;
    out += local;
  }
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out += directory;
  put_le(out, 0x06054B50, 4);
  put_le(out, 0, 4);
  put_le(out, static_cast<std::uint32_t>(entries.size()), 2);
  put_le(out, static_cast<std::uint32_t>(entries.size()), 2);
  put_le(out, static_cast<std::uint32_t>(directory.size()), 4);
  put_le(out, directory_offset, 4);
  put_le(out, 0, 2);
  return out;
}

// The shared copies of archives made by other tools, beside the repository
// (or beside the folder of work trees that holds it).
inline std::string shared_legacy_dir() {
  const auto parent = std::filesystem::path(PARELIA_SOURCE_DIR).parent_path();
  for (const auto& base : {parent, parent.parent_path()}) {
    const auto dir = base / "shared" / "testdata" / "legacy-zip";
    if (std::filesystem::exists(dir)) return dir.string();
  }
  return (parent / "shared" / "testdata" / "legacy-zip").string();
}

// The bytes of a file (empty when it cannot be read).
inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace parelia::testing
