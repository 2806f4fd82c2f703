// Methods 2 to 5 ("reduced"): a byte stream coded with follower sets, whose
// bytes in turn carry DLE-coded repeats of earlier output.
#include <memory>

#include "lib/zip_decoders.h"

namespace parelia::zip {
namespace {

constexpr int kWindowSize = 4096;  // the longest distance of factor 4
constexpr std::uint8_t kDle = 144;

struct ReduceTables {
  // A set holds up to 63 followers on damaged data (its 6-bit count); the
  // 64 slots keep every index that a 6-bit read can give inside the table.
  std::uint8_t followers[256][64] = {};
  std::uint8_t count[256] = {};
  std::uint8_t window[kWindowSize] = {};  // zeros stand for the bytes before the start
};

// Bits of a follower index for a set of `n` members: one bit for one and
// two members, then the bits of n - 1.
unsigned index_bits(unsigned n) {
  unsigned bits = 1;
  while ((1u << bits) < n) ++bits;
  return bits;
}

}  // namespace

void unreduce(BitReader& in, EntryOutput& out, int factor, std::uint64_t size,
              const MessageSink&) {
  auto t = std::make_unique<ReduceTables>();
  for (int j = 255; j >= 0; --j) {
    t->count[j] = static_cast<std::uint8_t>(in.take(6));
    for (unsigned k = 0; k < t->count[j]; ++k)
      t->followers[j][k] = static_cast<std::uint8_t>(in.take(8));
  }

  const unsigned length_mask = 0x7Fu >> (factor - 1);
  std::uint32_t pos = 0;
  auto emit = [&](std::uint8_t b) {
    t->window[pos++ & (kWindowSize - 1)] = b;
    out.put(b);
  };

  std::uint8_t last = 0;
  int state = 0;
  unsigned v = 0, length = 0;
  while (out.written() < size && !in.overrun()) {
    std::uint8_t c;
    const unsigned n = t->count[last];
    if (n == 0 || in.take(1))
      c = static_cast<std::uint8_t>(in.take(8));
    else
      c = t->followers[last][in.take(index_bits(n))];
    last = c;
    if (in.overrun()) break;

    switch (state) {
      case 0:
        if (c == kDle)
          state = 1;
        else
          emit(c);
        break;
      case 1:
        if (c == 0) {
          emit(kDle);
          state = 0;
        } else {
          v = c;
          length = v & length_mask;
          state = length == length_mask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        const std::uint32_t distance = (v >> (8 - factor)) * 256 + c + 1;
        for (unsigned k = 0; k < length + 3 && out.written() < size; ++k)
          emit(t->window[(pos - distance) & (kWindowSize - 1)]);
        state = 0;
      }
    }
  }
}

}  // namespace parelia::zip
