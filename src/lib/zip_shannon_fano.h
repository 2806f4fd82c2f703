// The Shannon-Fano code tables of the Implode method, shared by the decoder
// and the encoder.
#pragma once

#include <cstdint>
#include <vector>

namespace parelia::zip {

// Expands the stored form of a tree (bytes of "count - 1" in the high and
// "bit length - 1" in the low four bits) into `values` bit lengths.
// Returns false when the bytes give more or fewer lengths than `values`;
// missing lengths are then 0 (no code) and surplus ones are dropped.
bool expand_tree_lengths(const std::vector<std::uint8_t>& stored, unsigned values,
                         std::vector<std::uint8_t>& lengths);

// Assigns the codes (left-aligned in 16 bits) to the lengths as the format
// prescribes: sorted by length with ties in value order, the longest codes
// counted up from 0. Lengths of 0 get no code. Returns false when the
// lengths do not fit into 16 bits (codes would collide).
bool assign_shannon_fano_codes(const std::vector<std::uint8_t>& lengths,
                               std::vector<std::uint16_t>& codes);

// The `length` bits that stand for `code` in the compressed data, in the
// order they are read (first bit lowest).
unsigned stream_bits_of(std::uint16_t code, unsigned length);

}  // namespace parelia::zip
