/*
 * Turns an Implode tree's stored run bytes into one bit length per value, then into codes
 * left-aligned in 16 bits. It also turns a code into the order in which its bits appear in the
 * stream. The decoder and the encoder both take these steps, so their codes agree.
 */
#include "lib/zip_shannon_fano.h"

#include <algorithm>
#include <numeric>

namespace parelia::zip {

bool expand_tree_lengths(const std::vector<std::uint8_t>& stored, unsigned values,
                         std::vector<std::uint8_t>& lengths) {
  lengths.assign(values, 0);
  unsigned next = 0;
  bool sound = true;
  for (std::uint8_t b : stored) {
    // Example: byte 0x23 gives three values of bit length 4.
    const unsigned count = (b >> 4) + 1;
    const auto length = static_cast<std::uint8_t>((b & 15) + 1);
    for (unsigned k = 0; k < count; ++k) {
      if (next < values)
        lengths[next++] = length;
      else
        sound = false;
    }
  }
  return sound && next == values;
}

bool assign_shannon_fano_codes(const std::vector<std::uint8_t>& lengths,
                               std::vector<std::uint16_t>& codes) {
  std::vector<unsigned> order(lengths.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](unsigned a, unsigned b) { return lengths[a] < lengths[b]; });
  codes.assign(lengths.size(), 0);
  std::uint32_t code = 0, increment = 0;
  unsigned last_length = 0;
  bool sound = true;
  // Walks from the longest length down, so the longest codes start at 0, and each code adds the
  // previous length's step 2^(16 - length). Example: lengths {2,2,1} give value 1 code 0x0000,
  // value 0 code 0x4000 and value 2 code 0x8000.
  for (auto i = order.size(); i-- > 0;) {
    const unsigned v = order[i];
    if (lengths[v] == 0) break;  // zero lengths sort first: nothing more to assign
    code += increment;
    if (lengths[v] != last_length) {
      last_length = lengths[v];
      increment = 1u << (16 - last_length);
    }
    // Passing 0xFFFF means the lengths ask for more codes than 16 bits hold.
    if (code > 0xFFFF) sound = false;
    codes[v] = static_cast<std::uint16_t>(code);
  }
  return sound;
}

unsigned stream_bits_of(std::uint16_t code, unsigned length) {
  unsigned reversed = 0;
  // Bit k of the result is bit 15 - k of the code, so the leading bit is read first; code 0x8000
  // with length 1 gives 1.
  for (unsigned k = 0; k < length; ++k) reversed |= ((code >> (15 - k)) & 1u) << k;
  return reversed;
}

}  // namespace parelia::zip
