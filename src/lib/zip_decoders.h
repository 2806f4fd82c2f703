// The decoders of the legacy PKZIP methods. Each reads the compressed data
// of one entry through a BitReader and puts the decoded bytes into an
// EntryOutput. Whatever the data hold, no decoder reads or writes outside
// its tables, none writes more than the entry's declared size, and each
// stops once the compressed data are used up.
//
// Each allocates its tables at its start (once per entry) and lets
// std::bad_alloc through when that fails, before it has consumed anything.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lib/zip_compressed_input.h"
#include "lib/zip_entry_output.h"

namespace parelia::zip {

// Receives the decoders' messages about damaged data.
using MessageSink = std::function<void(const std::string&)>;

// Method 1: dynamic LZW with codes of 9 to 13 bits and partial clearing.
// Runs until the compressed data are used up, or ends early after an
// overflow of the 8192-entry string stack (reported) or at a code that
// would take the output beyond `size` bytes (written up to `size`, then
// reported as a bad code).
void unshrink(BitReader& in, EntryOutput& out, std::uint64_t size, const MessageSink& report);

// Methods 2 to 5 (compression factor = method - 1, 1 to 4): follower sets
// and the DLE-coded repeats of a 4096-byte window. Runs until `size` bytes
// are decoded or the compressed data are used up.
void unreduce(BitReader& in, EntryOutput& out, int factor, std::uint64_t size,
              const MessageSink& report);

// Method 6: sliding window of 4096 bytes (flag bit 1 clear) or 8192 bytes
// (set), with two Shannon-Fano trees and minimum match length 2 (flag bit 2
// clear) or three trees and minimum match length 3 (set). Runs until `size`
// bytes are decoded or the compressed data are used up.
void explode(BitReader& in, EntryOutput& out, std::uint16_t flags, std::uint64_t size,
             const MessageSink& report);

}  // namespace parelia::zip
