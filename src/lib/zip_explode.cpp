// Method 6 ("imploded"): a sliding window whose literals, lengths and
// distances are coded with Shannon-Fano trees stored at the start.
#include <algorithm>
#include <memory>
#include <vector>

#include "lib/zip_decoders.h"
#include "lib/zip_messages.h"
#include "lib/zip_shannon_fano.h"

namespace parelia::zip {
namespace {

constexpr std::uint32_t kWindowSize = 8192;  // serves the 4K window as well

// A decoding table indexed by the next `bits` input bits.
struct DecodeTree {
  std::vector<std::uint16_t> slots;  // value << 5 | code length; 0 = no value
  unsigned bits = 1;
};

// Reads one stored tree of `values` bit lengths and builds its table.
void read_tree(BitReader& in, unsigned values, DecodeTree& tree, const MessageSink& report) {
  std::vector<std::uint8_t> stored(in.take(8) + 1);
  for (auto& b : stored) b = static_cast<std::uint8_t>(in.take(8));
  std::vector<std::uint8_t> lengths;
  bool sound = expand_tree_lengths(stored, values, lengths);
  std::vector<std::uint16_t> codes;
  sound = assign_shannon_fano_codes(lengths, codes) && sound;

  tree.bits = std::max<unsigned>(1, *std::max_element(lengths.begin(), lengths.end()));
  tree.slots.assign(std::size_t{1} << tree.bits, 0);
  // Shortest codes first: a code whose first slot is taken then collides
  // in all its slots, so it is passed over whole and no slot is written
  // twice, however damaged the lengths are.
  for (unsigned len = 1; len <= tree.bits; ++len) {
    for (unsigned v = 0; v < values; ++v) {
      if (lengths[v] != len) continue;
      const unsigned stream_code = stream_bits_of(codes[v], len);
      if (tree.slots[stream_code] != 0) {
        sound = false;
        continue;
      }
      for (std::size_t i = stream_code; i < tree.slots.size(); i += std::size_t{1} << len)
        tree.slots[i] = static_cast<std::uint16_t>(v << 5 | len);
    }
  }
  if (!sound) report(msg::kBadTree);
}

// The slow path of decode(): bits that reach no value. One bit is passed
// over so that decoding goes on.
[[gnu::noinline]] unsigned no_value(BitReader& in, const MessageSink& report) {
  report(msg::kBadCoding);
  in.drop(1);
  return 0;
}

inline unsigned decode(BitReader& in, const DecodeTree& tree, const MessageSink& report) {
  const std::uint16_t slot = tree.slots[in.peek(tree.bits)];
  if (slot == 0) [[unlikely]]
    return no_value(in, report);
  in.drop(slot & 31);
  return slot >> 5;
}

}  // namespace

void explode(BitReader& in, EntryOutput& out, std::uint16_t flags, std::uint64_t size,
             const MessageSink& report) {
  const bool big_window = flags & 2;
  const bool literal_tree = flags & 4;
  auto window = std::make_unique<std::uint8_t[]>(kWindowSize);  // zero-filled
  DecodeTree literals, lengths, distances;

  if (literal_tree) read_tree(in, 256, literals, report);
  read_tree(in, 64, lengths, report);
  read_tree(in, 64, distances, report);

  const unsigned low_distance_bits = big_window ? 7 : 6;
  const unsigned min_match = literal_tree ? 3 : 2;
  std::uint32_t pos = 0;
  std::uint64_t written = out.written();
  while (written < size && !in.overrun()) {
    if (in.take(1)) {
      const auto b = static_cast<std::uint8_t>(literal_tree ? decode(in, literals, report)
                                                            : in.take(8));
      if (in.overrun()) break;
      window[pos++ & (kWindowSize - 1)] = b;
      out.put(b);
      ++written;
      continue;
    }
    std::uint32_t distance = in.take(low_distance_bits);
    distance |= decode(in, distances, report) << low_distance_bits;
    std::uint32_t length = decode(in, lengths, report);
    if (length == 63) length += in.take(8);
    length += min_match;
    if (in.overrun()) break;
    std::uint32_t from = pos - distance - 1;
    const std::uint64_t room = size - written;
    if (length > room) length = static_cast<std::uint32_t>(room);
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint8_t b = window[from++ & (kWindowSize - 1)];
      window[pos++ & (kWindowSize - 1)] = b;
      out.put(b);
    }
    written += length;
  }
}

}  // namespace parelia::zip
