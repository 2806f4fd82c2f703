// Method 1 encoder. When the last free code is taken, the next byte goes
// out as a code of its own and the partial clear follows it at once: the
// string the reader holds as "previous" is then a single byte, which no
// clearing frees, so every reader rebuilds the same table.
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
  bool full() const { return next_free() < 0; }

  // Adds string `w` + `c` at the lowest free code; nothing when the table is full.
  void add(int w, unsigned c) {
    const int code = next_free();
    if (code < 0) return;
    parent_[code] = w;
    last_[code] = static_cast<std::uint8_t>(c);
    in_use_[code] = true;
    child_[slot(w, c)] = static_cast<std::uint16_t>(code);
    lowest_free_ = code + 1;
  }

  // Frees every code that no other code in use continues, as a reader does
  // on the sequence 256,2.
  void partial_clear() {
    std::vector<bool> has_child(kCodes, false);
    for (int c = kFirstFree; c < kCodes; ++c)
      if (in_use_[c] && parent_[c] >= kFirstFree) has_child[parent_[c]] = true;
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (in_use_[c] && !has_child[c]) {
        in_use_[c] = false;
        child_[slot(parent_[c], last_[c])] = 0;
      }
    }
    lowest_free_ = kFirstFree;
  }

 private:
  static std::size_t slot(int w, unsigned c) { return static_cast<std::size_t>(w) * 256 + c; }
  int next_free() const {
    for (int c = lowest_free_; c < kCodes; ++c)
      if (!in_use_[c]) return c;
    return -1;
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

  bool clear_due = false;
  int w = static_cast<unsigned char>(data[0]);
  for (std::size_t i = 1; i < data.size(); ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (!clear_due) {
      if (int longer = table.find(w, c)) {
        w = longer;
        continue;
      }
    }
    emit(w);
    if (clear_due) {  // w is a single byte here
      out.put(256, width);
      out.put(2, width);
      table.partial_clear();
      clear_due = false;
    }
    table.add(w, c);
    clear_due = table.full();
    w = c;
  }
  emit(w);
  return out.finish();
}

}  // namespace parelia::zip
