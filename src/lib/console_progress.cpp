#include "lib/console_progress.h"

#include <algorithm>

namespace parelia {
namespace {

constexpr int kBarCells = 20;

// The first `columns` characters of UTF-8 `text` (one column each).
std::string fit(const std::string& text, int columns) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    if (count == columns) return text.substr(0, i);
    ++count;
  }
  return text;
}

}  // namespace

std::string console_progress_line(int percent, const std::string& text, int columns) {
  percent = std::clamp(percent, 0, 100);
  const int filled = percent * kBarCells / 100;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '.') + "] ";
  const std::string number = std::to_string(percent) + " %";
  line += std::string(5 - std::min<std::size_t>(number.size(), 5), ' ') + number + " ";
  // Everything before the text takes kBarCells + 9 columns.
  return line + fit(text, std::max(0, columns - kBarCells - 10));
}

}  // namespace parelia
