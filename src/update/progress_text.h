// The progress line of a running download.
#pragma once

#include <cstdint>
#include <string>

namespace parelia {

// Seconds since the transfer began as the progress line counts them: the
// time of day of the elapsed span (whole days dropped), its whole seconds
// kept as a 16-bit number, plus the milliseconds.
double transfer_seconds(std::uint64_t elapsed_ms);

// "Sťahovanie súboru: <percent>% z <size> kB, rýchlosť: <speed> KB/s" for
// `count` bytes of a file of `size` bytes at `speed` KB/s (two decimals, a
// comma as the decimal separator; percent and kB rounded, halves to even).
// When the server gave no size (-1) or 0, the line shows the kB received
// instead of a percentage of a size nobody knows.
std::string transfer_progress_text(std::int64_t count, std::int32_t size, double speed);

}  // namespace parelia
