// Method 1 encoder. It clears as the original compressor does: when a code
// has gone out and no free code is left, the sequence 256,2 follows at once
// and the string just coded plus the next byte is added after the clear,
// even when the clear has just freed that string's code. The new code then
// continues a free code, which is reassigned later; readers must keep such
// a code through the next clear while the new one continues it.
//
// Two such additions would hurt readers, so the string is coded one byte
// shorter instead: when its code would become the new code itself (a code
// continuing itself stays in use for good; long runs of one byte would fill
// the table with them) and when it is the highest code (kept through the
// next clear, it would no longer be the last one assigned, and readers that
// look only up to the last assigned code at a clear would go astray).
#include <vector>

#include "lib/zip_encoders.h"
#include "lib/zip_write_bits.h"

namespace parelia::zip {
namespace {

constexpr int kCodes = 8192;
constexpr int kFirstFree = 257;

class ShrinkTable {
 public:
  ShrinkTable() : child_(std::size_t{kCodes} * 256, 0), parent_(kCodes, -1), last_(kCodes, 0),
                  in_use_(kCodes, false) {}

  // The code of string `w` followed by `c`; 0 when not in the table.
  int find(int w, unsigned c) const { return child_[slot(w, c)]; }
  bool full() { return next_free() < 0; }

  // Adds string `w` + `c` at the lowest free code; nothing when the table
  // is full. `w` may be a free code: the key is the code, not its string.
  void add(int w, unsigned c) {
    const int code = next_free();
    if (code < 0) return;
    parent_[code] = w;
    last_[code] = static_cast<std::uint8_t>(c);
    in_use_[code] = true;
    child_[slot(w, c)] = static_cast<std::uint16_t>(code);
    lowest_free_ = code + 1;
  }

  // True when clearing now would free `w` and then assign `w` itself, or
  // when `w` is the highest code (see above).
  bool clear_strands(int w) const {
    if (w < kFirstFree) return false;
    if (w == kCodes - 1) return true;
    std::vector<bool> has_child = children_present();
    if (has_child[w]) return false;
    for (int c = kFirstFree; c < w; ++c)
      if (!in_use_[c] || !has_child[c]) return false;  // a lower code will be free
    return true;
  }
  int parent(int code) const { return parent_[code]; }
  unsigned last(int code) const { return last_[code]; }

  // Frees every code that no code in use continues, as a reader does on the
  // sequence 256,2 (a free code that a code in use continues is kept too).
  void partial_clear() {
    const std::vector<bool> has_child = children_present();
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (in_use_[c] && !has_child[c]) {
        in_use_[c] = false;
        auto& key = child_[slot(parent_[c], last_[c])];
        if (key == c) key = 0;
      }
    }
    lowest_free_ = kFirstFree;
  }

 private:
  // For each code, whether a code in use continues it.
  std::vector<bool> children_present() const {
    std::vector<bool> has_child(kCodes, false);
    for (int c = kFirstFree; c < kCodes; ++c)
      if (in_use_[c] && parent_[c] >= kFirstFree) has_child[parent_[c]] = true;
    return has_child;
  }
  static std::size_t slot(int w, unsigned c) { return static_cast<std::size_t>(w) * 256 + c; }
  // The lowest free code, or -1; codes in use below it are passed only once.
  int next_free() {
    while (lowest_free_ < kCodes && in_use_[lowest_free_]) ++lowest_free_;
    return lowest_free_ < kCodes ? lowest_free_ : -1;
  }

  std::vector<std::uint16_t> child_;
  std::vector<int> parent_;
  std::vector<std::uint8_t> last_;
  std::vector<bool> in_use_;
  int lowest_free_ = kFirstFree;  // no free code lies below it
};

}  // namespace

std::string shrink_bytes(std::string_view data) {
  BitWriter out;
  if (data.empty()) return out.finish();
  ShrinkTable table;
  unsigned width = 9;
  auto emit = [&](int code) {
    while (code >= (1 << width)) {
      out.put(256, width);
      out.put(1, width);
      ++width;
    }
    out.put(static_cast<std::uint32_t>(code), width);
  };

  int w = static_cast<unsigned char>(data[0]);
  for (std::size_t i = 1; i < data.size(); ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (int longer = table.find(w, c)) {
      w = longer;
      continue;
    }
    const bool full = table.full();
    if (full && table.clear_strands(w)) {
      // Code all of the string but its last byte, which starts the next one;
      // the byte `c` is looked at again.
      const int shorter = table.parent(w);
      const unsigned last = table.last(w);
      emit(shorter);
      out.put(256, width);
      out.put(2, width);
      table.partial_clear();
      table.add(shorter, last);
      w = static_cast<int>(last);
      --i;
      continue;
    }
    emit(w);
    if (full) {
      out.put(256, width);
      out.put(2, width);
      table.partial_clear();
    }
    table.add(w, c);
    w = c;
  }
  emit(w);
  return out.finish();
}

}  // namespace parelia::zip
