// Method 1 ("shrunk"): LZW whose code width and clearing the compressor
// controls. Code 256 is followed by a control code: 1 widens the codes by
// one bit, 2 frees every leaf of the string tree for reuse, lowest first.
#include <memory>

#include "lib/zip_decoders.h"
#include "lib/zip_messages.h"

namespace parelia::zip {
namespace {

constexpr int kCodes = 8192;
constexpr int kControl = 256;
constexpr int kFirstFree = 257;
constexpr int kMaxWidth = 13;
constexpr int kStackSize = 8192;

struct ShrinkTables {
  // Prefix code and last byte of each string side by side, as the walk
  // along a string reads both. The prefix is -1 for a single byte.
  struct Link {
    std::int16_t parent;
    std::uint8_t last_char;
  };
  Link link[kCodes];
  bool in_use[kCodes];
  std::uint16_t children[kCodes];  // codes in use whose prefix this code is
  std::uint16_t free_codes[kCodes];  // unused codes, ascending from free_next
  std::uint16_t freed[kCodes];       // the codes one clear has freed
  int free_next = 0;
  int free_count = 0;
  std::uint8_t stack[kStackSize];  // a string is built here back to front

  void rebuild_free_list() {
    free_count = 0;
    free_next = 0;
    for (int c = kFirstFree; c < kCodes; ++c)
      if (!in_use[c]) free_codes[free_count++] = static_cast<std::uint16_t>(c);
  }

  // Frees every code that no other code in use continues (the leaves as
  // they stand before the clear) and lists all unused codes anew, in one
  // pass over the table.
  void partial_clear() {
    int freed_count = 0;
    free_count = 0;
    for (int c = kFirstFree; c < kCodes; ++c) {
      if (in_use[c] && children[c] == 0) {
        in_use[c] = false;
        freed[freed_count++] = static_cast<std::uint16_t>(c);
      }
      if (!in_use[c]) free_codes[free_count++] = static_cast<std::uint16_t>(c);
    }
    free_next = 0;
    // Only now may the parents of the freed leaves count one child less.
    for (int i = 0; i < freed_count; ++i) {
      const int p = link[freed[i]].parent;
      if (p >= kFirstFree && children[p] > 0) --children[p];
    }
  }

  // The next code to be assigned, or -1 when the table is full.
  int next_free() const { return free_next < free_count ? free_codes[free_next] : -1; }
};

}  // namespace

void unshrink(BitReader& in, EntryOutput& out, std::uint64_t size, const MessageSink& report) {
  auto t = std::make_unique<ShrinkTables>();
  for (int c = 0; c < kCodes; ++c) {
    t->link[c].parent = -1;
    t->link[c].last_char = static_cast<std::uint8_t>(c & 0xFF);
    t->in_use[c] = c <= kControl;
    t->children[c] = 0;
  }
  t->rebuild_free_list();

  unsigned width = 9;
  int previous = -1;  // the code before, -1 at the start
  while (true) {
    int code = static_cast<int>(in.take(width));
    if (in.overrun()) break;
    if (code == kControl) {
      std::uint32_t control = in.take(width);
      if (in.overrun()) break;
      if (control == 1 && width < kMaxWidth) {
        ++width;
      } else if (control == 2) {
        t->partial_clear();
      } else {
        // Anything else, and a widening beyond 13 bits, cannot come from a
        // sound stream; the width stays capped.
        report(msg::kShrinkBadSequence);
      }
      continue;
    }
    if (code >= kCodes) {
      report(msg::kShrinkBadCode);
      continue;
    }
    const int fresh = t->next_free();
    // A code not in use is sound only as the one about to be assigned: the
    // string of the previous code followed by its own first character.
    const bool repeat_case = !t->in_use[code];
    if (repeat_case && (code != fresh || previous < 0)) {
      report(msg::kShrinkBadCode);
      continue;
    }

    int sp = kStackSize;
    if (repeat_case) --sp;  // room for the repeated first character
    int c = repeat_case ? previous : code;
    bool overflow = false;
    while (c >= kFirstFree) {
      if (sp == 0) {
        overflow = true;
        break;
      }
      const auto link = t->link[c];
      t->stack[--sp] = link.last_char;
      c = link.parent;
    }
    if (!overflow && sp == 0) overflow = true;
    if (overflow) {
      out.flush();
      report(std::string(msg::kShrinkStackStart) + std::to_string(kStackSize - sp) + ")!");
      return;
    }
    t->stack[--sp] = static_cast<std::uint8_t>(c);
    const std::uint8_t first = t->stack[sp];
    if (repeat_case) t->stack[kStackSize - 1] = first;
    const auto length = static_cast<std::size_t>(kStackSize - sp);
    const std::uint64_t room = size - out.written();
    if (length > room) {
      // Output beyond the declared size is damage, whatever the stream says
      // (a few kilobytes of codes can stand for gigabytes).
      out.put_block(t->stack + sp, static_cast<std::size_t>(room));
      report(msg::kShrinkBadCode);
      return;
    }
    out.put_block(t->stack + sp, length);

    if (previous >= 0 && fresh >= 0) {
      ++t->free_next;
      t->link[fresh].parent = static_cast<std::int16_t>(previous);
      t->link[fresh].last_char = first;
      t->in_use[fresh] = true;
      // A new code may continue a code that a clear has just freed; that
      // one keeps its count when it is reassigned, so that the next clear
      // does not free it while the new code still continues it.
      if (previous >= kFirstFree) ++t->children[previous];
    }
    previous = code;
  }
}

}  // namespace parelia::zip
