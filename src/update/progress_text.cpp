/*
 * Builds the progress line of a running download from the clock's elapsed time, the byte counts
 * and the speed, rounding in whole numbers.
 */
#include "update/progress_text.h"

#include <cstdio>

namespace parelia {
namespace {

// numerator / denominator rounded to the nearest integer, halves to even,
// in whole numbers so that 57.5 never comes out as 57.4999.
std::uint64_t round_half_even(std::uint64_t numerator, std::uint64_t denominator) {
  std::uint64_t quotient = numerator / denominator;
  const std::uint64_t rest2 = (numerator % denominator) * 2;
  // Example: 575/10 gives quotient 57 and rest2 10, a tie with an odd quotient, so 58; 565/10
  // stays 56.
  if (rest2 > denominator || (rest2 == denominator && (quotient & 1))) ++quotient;
  return quotient;
}

std::string speed_text(double speed) {
  char buffer[64];
  // The loop below swaps every '.' for the comma the line shows.
  std::snprintf(buffer, sizeof buffer, "%.2f", speed);
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = ',';
  return text + " KB/s";
}

}  // namespace

double transfer_seconds(std::uint64_t elapsed_ms) {
  // Example: 90,000,000 ms leaves 3,600,000 ms of the day, so 3600 seconds.
  const std::uint64_t of_day = elapsed_ms % (24ULL * 3600 * 1000);
  const auto whole = static_cast<std::uint16_t>(of_day / 1000);
  return whole + static_cast<double>(of_day % 1000) / 1000.0;
}

std::string transfer_progress_text(std::int64_t count, std::int32_t size, double speed) {
  // A negative count shows as nothing received.
  const std::uint64_t received = count < 0 ? 0 : static_cast<std::uint64_t>(count);
  if (size <= 0)
    return "Sťahovanie súboru: " + std::to_string(round_half_even(received, 1024)) +
           " kB, rýchlosť: " + speed_text(speed);
  const auto total = static_cast<std::uint64_t>(static_cast<std::uint32_t>(size));
  // Example: 512 bytes of 1024 gives 51200/1024 = 50%.
  return "Sťahovanie súboru: " + std::to_string(round_half_even(received * 100, total)) + "% z " +
         std::to_string(round_half_even(total, 1024)) + " kB, rýchlosť: " + speed_text(speed);
}

}  // namespace parelia
