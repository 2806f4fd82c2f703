// The online update of modes 20 and 21 without a window (no display, or
// PARELIA_UI=console): as in mode 111 everything happens on the terminal:
// the update check, the download with the terminal's progress bar, the
// unpacking, the package's script. Questions read standard input.
#pragma once

namespace parelia {

class THlavne_okno;

// True for the modes this serves.
bool headless_update_mode(int mode);

// Runs the update and returns the exit status: 0 after a successful run
// and when no update is needed (or the installer replaced itself), 1 on
// any failure.
int run_headless_update(THlavne_okno& window);

}  // namespace parelia
