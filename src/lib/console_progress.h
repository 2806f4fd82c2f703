// The progress bar of a run on a console: one line that is redrawn in place.
#pragma once

#include <string>

namespace parelia {

// "[#####...............]  25 % text": a bar of 20 cells, the percentage
// (0 to 100) right-aligned, and as much of the UTF-8 text as fits in
// `columns` with one column to spare, so that the cursor never wraps.
std::string console_progress_line(int percent, const std::string& text, int columns);

}  // namespace parelia
