// Methods 2 to 5 encoder. The first stage turns repeats into DLE sequences;
// the second codes each byte of that stream through the follower set of the
// byte before it.
#include <algorithm>
#include <array>
#include <vector>

#include "lib/zip_encoders.h"
#include "lib/zip_write_bits.h"

namespace parelia::zip {
namespace {

constexpr std::uint8_t kDle = 144;
constexpr int kChainLimit = 64;
constexpr unsigned kHashBits = 14;

// The first stage: bytes, with 144 doubled as 144,0 and repeats written as
// 144, V, [extra length], low distance byte.
std::vector<std::uint8_t> dle_stream(std::string_view data, int factor) {
  const unsigned length_mask = 0x7Fu >> (factor - 1);
  const std::size_t reach = std::size_t{256} << factor;
  const unsigned max_len = length_mask + 255 + 3;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, -1), prev(n, -1);
  auto hash = [&](std::size_t i) {
    return ((p[i] << 9) ^ (p[i + 1] << 4) ^ p[i + 2]) & ((1u << kHashBits) - 1);
  };
  auto insert = [&](std::size_t i) {
    if (i + 2 >= n) return;
    prev[i] = head[hash(i)];
    head[hash(i)] = static_cast<std::int32_t>(i);
  };

  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < n;) {
    unsigned best_len = 0;
    std::size_t best_distance = 0;
    if (i + 3 <= n) {
      const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(max_len, n - i));
      int tries = kChainLimit;
      for (std::int32_t c = head[hash(i)]; c >= 0 && i - c <= reach && tries-- > 0; c = prev[c]) {
        unsigned len = 0;
        while (len < limit && p[c + len] == p[i + len]) ++len;
        // V = 0 would read as a doubled DLE: a 3-byte repeat needs a far distance.
        const bool codable = len > 3 || (i - c) > 256;
        if (len >= 3 && codable && len > best_len) {
          best_len = len;
          best_distance = i - c;
        }
      }
    }
    if (best_len >= 3) {
      const unsigned extra = best_len - 3;
      const auto high = static_cast<unsigned>((best_distance - 1) >> 8) << (8 - factor);
      out.push_back(kDle);
      out.push_back(static_cast<std::uint8_t>(high | std::min(extra, length_mask)));
      if (extra >= length_mask) out.push_back(static_cast<std::uint8_t>(extra - length_mask));
      out.push_back(static_cast<std::uint8_t>((best_distance - 1) & 0xFF));
      for (unsigned k = 0; k < best_len; ++k) insert(i + k);
      i += best_len;
    } else {
      out.push_back(p[i]);
      if (p[i] == kDle) out.push_back(0);
      insert(i);
      ++i;
    }
  }
  return out;
}

unsigned index_bits(std::size_t n) {
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < n) ++bits;
  return bits;
}

}  // namespace

std::string reduce_bytes(std::string_view data, int factor) {
  const auto stream = dle_stream(data, factor);

  // Each byte's followers by frequency; a follower earns its place in the
  // set when it comes at least twice.
  std::vector<std::array<std::uint32_t, 256>> counts(256);
  for (auto& c : counts) c.fill(0);
  std::uint8_t last = 0;
  for (std::uint8_t b : stream) {
    ++counts[last][b];
    last = b;
  }
  std::vector<std::vector<std::uint8_t>> sets(256);
  std::vector<std::array<int, 256>> index_of(256);
  for (int j = 0; j < 256; ++j) {
    std::vector<int> order(256);
    for (int k = 0; k < 256; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts[j][a] > counts[j][b]; });
    index_of[j].fill(-1);
    for (int k = 0; k < 32 && counts[j][order[k]] >= 2; ++k) {
      index_of[j][order[k]] = k;
      sets[j].push_back(static_cast<std::uint8_t>(order[k]));
    }
  }

  BitWriter out;
  for (int j = 255; j >= 0; --j) {
    out.put(static_cast<std::uint32_t>(sets[j].size()), 6);
    for (std::uint8_t f : sets[j]) out.put_byte(f);
  }
  last = 0;
  for (std::uint8_t b : stream) {
    if (!sets[last].empty()) {
      const int at = index_of[last][b];
      if (at >= 0) {
        out.put(0, 1);
        out.put(static_cast<std::uint32_t>(at), index_bits(sets[last].size()));
        last = b;
        continue;
      }
      out.put(1, 1);
    }
    out.put_byte(b);
    last = b;
  }
  return out.finish();
}

}  // namespace parelia::zip
