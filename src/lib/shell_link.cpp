#include "lib/shell_link.h"

#include <cstdint>
#include <string_view>

#include "lib/encoding.h"

namespace parelia {
namespace {

constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kDriveFixed = 3;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 1;
constexpr std::uint32_t kLinkInfoHeaderSize = 0x24;  // with the UTF-16 path offsets

// The shell link class identifier 00021401-0000-0000-C000-000000000046 in
// its stored byte order.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void set32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_utf16(std::string& out, const std::u16string& text) {
  for (char16_t unit : text) put16(out, unit);
}

// A StringData entry: a 16-bit count of UTF-16 units, then the units.
void put_string_data(std::string& out, std::string_view text) {
  std::u16string units = utf8_to_utf16(text);
  if (units.size() > 0xFFFF) units.resize(0xFFFF);
  put16(out, static_cast<std::uint16_t>(units.size()));
  put_utf16(out, units);
}

std::string link_info(std::string_view target) {
  const std::string ansi = utf8_to_cp1250(target);
  const std::u16string wide = utf8_to_utf16(target);

  std::string volume;  // VolumeID: fixed drive, no serial, empty label
  put32(volume, 0x11);
  put32(volume, kDriveFixed);
  put32(volume, 0);
  put32(volume, 0x10);
  volume += '\0';

  const std::uint32_t volume_at = kLinkInfoHeaderSize;
  const std::uint32_t path_at = volume_at + static_cast<std::uint32_t>(volume.size());
  const std::uint32_t suffix_at = path_at + static_cast<std::uint32_t>(ansi.size()) + 1;
  const std::uint32_t wide_path_at = suffix_at + 1;
  const std::uint32_t wide_suffix_at = wide_path_at + 2 * static_cast<std::uint32_t>(wide.size()) + 2;

  std::string out;
  put32(out, 0);  // total size, set below
  put32(out, kLinkInfoHeaderSize);
  put32(out, kVolumeIdAndLocalBasePath);
  put32(out, volume_at);
  put32(out, path_at);
  put32(out, 0);  // no network location
  put32(out, suffix_at);
  put32(out, wide_path_at);
  put32(out, wide_suffix_at);
  out += volume;
  out += ansi;
  out += '\0';
  out += '\0';  // empty common path suffix
  put_utf16(out, wide);
  put16(out, 0);
  put16(out, 0);  // empty UTF-16 common path suffix
  set32(out, 0, static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace

std::string shell_link_bytes(const ShellLink& link) {
  // The format keeps the link information below 64 KiB in practice; a
  // longer path is cut rather than producing a file no reader accepts.
  std::string_view target = link.target;
  if (target.size() > 0x7FFF) target = target.substr(0, 0x7FFF);

  std::uint32_t flags = kHasLinkInfo | kIsUnicode;
  if (!link.working_dir.empty()) flags |= kHasWorkingDir;

  std::string out;
  put32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  put32(out, flags);
  put32(out, 0);                          // file attributes: unknown
  out.append(3 * 8, '\0');                // creation, access, write times
  put32(out, 0);                          // file size
  put32(out, 0);                          // icon index
  put32(out, kShowNormal);
  put16(out, 0);                          // no hot key
  out.append(2 + 4 + 4, '\0');            // reserved
  out += link_info(target);
  if (!link.working_dir.empty()) put_string_data(out, link.working_dir);
  put32(out, 0);  // terminal block: no extra data
  return out;
}

}  // namespace parelia
