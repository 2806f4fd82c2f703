// Encoders for the legacy methods, for the tool that prepares packages and
// for tests: what they write is read back by TUnZip and by other readers.
// Each returns the compressed bytes of `data` (empty data may give a few
// bytes of tables, or none).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parelia::zip {

// Method 1: LZW with codes of 9 to 13 bits, widened by the sequence 256,1
// when a code needs it, partially cleared (256,2) whenever the table fills.
std::string shrink_bytes(std::string_view data);

// Methods 2 to 5 (compression factor 1 to 4): DLE-coded repeats within the
// factor's reach (512 to 4096 bytes), then follower sets of up to 32 bytes
// for the bytes that follow each byte most often.
std::string reduce_bytes(std::string_view data, int factor);

// Method 6. The window is 8192 bytes (general-purpose flag bit 1) or 4096;
// with the literal tree (flag bit 2) literals are coded and matches are at
// least 3 bytes long, without it literals are plain bytes and matches at
// least 2.
struct ImplodeOptions {
  bool big_window = true;
  bool literal_tree = true;
};
std::string implode_bytes(std::string_view data, ImplodeOptions options = {});
// The general-purpose flags that describe `options`.
std::uint16_t implode_flags(ImplodeOptions options);

}  // namespace parelia::zip
