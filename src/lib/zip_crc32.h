// The ZIP CRC-32 (reflected polynomial 0xEDB88320).
#pragma once

#include <cstddef>
#include <cstdint>

namespace parelia::zip {

// The register value before the first byte.
inline constexpr std::uint32_t kCrcInitial = 0xFFFFFFFFu;

// Feeds `size` bytes into the running register `crc` and returns the new
// register. The finished checksum is the complement of the register.
std::uint32_t crc32_update(std::uint32_t crc, const void* data, std::size_t size);

// The finished checksum of a whole block.
inline std::uint32_t crc32_of(const void* data, std::size_t size) {
  return ~crc32_update(kCrcInitial, data, size);
}

}  // namespace parelia::zip
