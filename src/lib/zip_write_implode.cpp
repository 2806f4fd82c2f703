// Method 6 encoder: greedy matches found through hash chains over the
// window, then the trees whose bit lengths come from the symbol counts
// (Huffman, limited to 16 bits).
#include <algorithm>
#include <queue>
#include <vector>

#include "lib/zip_encoders.h"
#include "lib/zip_shannon_fano.h"
#include "lib/zip_write_bits.h"

namespace parelia::zip {
namespace {

// Bounds the work per position: at most 96 earlier positions with the same hash are compared.
constexpr int kChainLimit = 96;  // candidates tried per position
constexpr unsigned kHashBits = 15;

struct Token {
  std::uint16_t length;    // 0 for a literal
  std::uint16_t distance;  // distance - 1 for a match; the byte for a literal
};

// The shape of the stream that the options choose.
struct Shape {
  // An 8K window leaves 7 low distance bits raw and 6 bits for the tree, a 4K window 6 and 6. A
  // literal tree raises the shortest match to 3. The longest match adds 63 tree codes and an extra
  // byte of 255.
  explicit Shape(ImplodeOptions o)
      : window(o.big_window ? 8192 : 4096), low_distance_bits(o.big_window ? 7 : 6),
        min_match(o.literal_tree ? 3 : 2), max_match(min_match + 63 + 255) {}
  std::uint32_t window;
  unsigned low_distance_bits;
  unsigned min_match;
  unsigned max_match;
};

// Greedy parse: each position takes the longest match found inside the window, or else becomes a
// literal. Every position the token covers is then hashed, so later matches can start inside it.
std::vector<Token> find_matches(std::string_view data, const Shape& shape) {
  std::vector<Token> tokens;
  const std::size_t n = data.size();
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  // head holds the newest position for each hash, prev links each position to the previous one
  // with that hash, and -1 ends a chain.
  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::int32_t> prev(n, -1);
  auto hash = [&](std::size_t i) {
    return ((p[i] << 10) ^ (p[i + 1] << 5) ^ p[i + 2]) & ((1u << kHashBits) - 1);
  };
  auto insert = [&](std::size_t i) {
    // A hash needs three bytes, so the last two positions never enter a chain.
    if (i + 2 >= n) return;
    auto h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<std::int32_t>(i);
  };
  std::size_t i = 0;
  while (i < n) {
    unsigned best_len = 0;
    std::size_t best_from = 0;
    if (i + 3 <= n) {
      const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(shape.max_match, n - i));
      int tries = kChainLimit;
      // Chains run newest first, so the first candidate beyond the window ends the search.
      for (std::int32_t cand = head[hash(i)]; cand >= 0 && i - cand <= shape.window && tries-- > 0;
           cand = prev[cand]) {
        // A candidate that differs at the current best length cannot beat it, so the full compare
        // is skipped.
        if (p[cand + best_len] != p[i + best_len]) continue;
        unsigned len = 0;
        while (len < limit && p[cand + len] == p[i + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_from = static_cast<std::size_t>(cand);
          if (len == limit) break;
        }
      }
    }
    // Two bytes found at the last position a hash can see still pay
    // without the literal tree.
    if (best_len < 3 && shape.min_match == 2 && i >= 1 && i + 2 <= n) {
      // At most 64 back, distance - 1 stays within 63, which is distance code 0 in either window.
      for (std::size_t back = 1; back <= std::min<std::size_t>(i, 64); ++back) {
        if (p[i - back] == p[i] && p[i - back + 1] == p[i + 1]) {
          best_len = 2;
          best_from = i - back;
          break;
        }
      }
    }
    // Shorter finds, such as two equal bytes from a hash chain when min_match is 3, become a
    // literal.
    if (best_len >= shape.min_match) {
      tokens.push_back({static_cast<std::uint16_t>(best_len),
                        static_cast<std::uint16_t>(i - best_from - 1)});
      for (unsigned k = 0; k < best_len; ++k) insert(i + k);
      i += best_len;
    } else {
      tokens.push_back({0, p[i]});
      insert(i);
      ++i;
    }
  }
  return tokens;
}

// Huffman code lengths for `counts` (every symbol gets a code, so the tree
// is complete), with counts flattened until no length exceeds 16.
std::vector<std::uint8_t> code_lengths(std::vector<std::uint64_t> counts) {
  const std::size_t n = counts.size();
  // Adding 1 gives every symbol a code of length 1 or more, which the stored form needs, since it
  // writes length - 1.
  for (auto& c : counts) c += 1;
  while (true) {
    using Node = std::pair<std::uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    // Leaves take indices 0 to n-1 and merged nodes take n upward; n-1 merges stay within 2n
    // entries.
    std::vector<int> parent(2 * n, -1);
    for (std::size_t s = 0; s < n; ++s) queue.push({counts[s], static_cast<int>(s)});
    int next = static_cast<int>(n);
    while (queue.size() > 1) {
      auto a = queue.top();
      queue.pop();
      auto b = queue.top();
      queue.pop();
      parent[a.second] = parent[b.second] = next;
      queue.push({a.first + b.first, next++});
    }
    std::vector<std::uint8_t> lengths(n);
    unsigned longest = 0;
    for (std::size_t s = 0; s < n; ++s) {
      unsigned depth = 0;
      for (int x = static_cast<int>(s); parent[x] >= 0; x = parent[x]) ++depth;
      lengths[s] = static_cast<std::uint8_t>(depth);
      longest = std::max(longest, depth);
    }
    if (longest <= 16) return lengths;
    // Halving (plus one, to stay nonzero) evens out the counts and so flattens the tree; it
    // repeats until no code is longer than 16 bits.
    for (auto& c : counts) c = c / 2 + 1;
  }
}

struct EncodeTree {
  std::vector<std::uint8_t> lengths;
  std::vector<unsigned> bits;  // stream bits per symbol

  explicit EncodeTree(const std::vector<std::uint64_t>& counts) : lengths(code_lengths(counts)) {
    std::vector<std::uint16_t> codes;
    // The same assignment the decoder performs, so the lengths written below are enough to rebuild
    // these codes.
    assign_shannon_fano_codes(lengths, codes);
    for (std::size_t s = 0; s < lengths.size(); ++s)
      bits.push_back(stream_bits_of(codes[s], lengths[s]));
  }
  void write_lengths(BitWriter& out) const {
    std::vector<std::uint8_t> runs;
    for (std::size_t s = 0; s < lengths.size();) {
      std::size_t run = 1;
      while (s + run < lengths.size() && run < 16 && lengths[s + run] == lengths[s]) ++run;
      // One byte per run of up to 16 equal lengths, holding run - 1 high and length - 1 low; five
      // symbols of length 7 give 0x46.
      runs.push_back(static_cast<std::uint8_t>((run - 1) << 4 | (lengths[s] - 1)));
      s += run;
    }
    // The count of run bytes minus one comes first; 256 runs at most still fit a byte.
    out.put_byte(static_cast<std::uint8_t>(runs.size() - 1));
    for (auto r : runs) out.put_byte(r);
  }
  void write(BitWriter& out, unsigned symbol) const { out.put(bits[symbol], lengths[symbol]); }
};

}  // namespace

std::uint16_t implode_flags(ImplodeOptions options) {
  // Flag value 2 marks the 8K window, value 4 the literal tree.
  return static_cast<std::uint16_t>((options.big_window ? 2 : 0) | (options.literal_tree ? 4 : 0));
}

std::string implode_bytes(std::string_view data, ImplodeOptions options) {
  const Shape shape(options);
  const auto tokens = find_matches(data, shape);
  std::vector<std::uint64_t> literal_counts(256), length_counts(64), distance_counts(64);
  for (const auto& t : tokens) {
    if (t.length == 0) {
      ++literal_counts[t.distance];
    } else {
      // Length codes cap at 63; the rest of a longer match goes into an extra byte.
      ++length_counts[std::min(t.length - shape.min_match, 63u)];
      ++distance_counts[t.distance >> shape.low_distance_bits];
    }
  }
  const EncodeTree literals(literal_counts), lengths(length_counts), distances(distance_counts);
  BitWriter out;
  // Trees come first: literal (three-tree form only), then length, then distance.
  if (options.literal_tree) literals.write_lengths(out);
  lengths.write_lengths(out);
  distances.write_lengths(out);
  for (const auto& t : tokens) {
    if (t.length == 0) {
      // A 1 bit starts a literal; without a literal tree the byte follows as 8 raw bits.
      out.put(1, 1);
      if (options.literal_tree)
        literals.write(out, t.distance);
      else
        out.put_byte(static_cast<std::uint8_t>(t.distance));
      continue;
    }
    // A 0 bit starts a match. With the 8K window, distance 300 is stored as 299, giving raw low
    // bits 43 and distance code 2.
    out.put(0, 1);
    out.put(t.distance & ((1u << shape.low_distance_bits) - 1), shape.low_distance_bits);
    distances.write(out, t.distance >> shape.low_distance_bits);
    const unsigned extra = t.length - shape.min_match;
    lengths.write(out, std::min(extra, 63u));
    // With min_match 3, a 100-byte match has extra 97, written as code 63 followed by the byte 34.
    if (extra >= 63) out.put(extra - 63, 8);
  }
  // Pads the last byte with zero bits.
  return out.finish();
}

}  // namespace parelia::zip
