// Encoders for the legacy methods, for the tool that prepares packages and
// for tests: what they write is read back by TUnZip and by other readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parelia::zip {

// Method 1: LZW with codes of 9 to 13 bits, widened by the sequence 256,1
// when a code needs it. When all 8192 codes are taken the table stays as it
// is (no partial clearing).
std::string shrink_bytes(std::string_view data);

// Method 6 with the 8192-byte window and three trees (general-purpose flags
// kImplodeFlags): literal, length and distance codes built from the data.
inline constexpr std::uint16_t kImplodeFlags = 0x0006;
std::string implode_bytes(std::string_view data);

}  // namespace parelia::zip
