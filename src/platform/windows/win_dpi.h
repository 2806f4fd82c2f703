// Sizes for a program that declares per-monitor DPI awareness: the layout is
// given in pixels at 96 DPI and scaled to the DPI of the monitor a window is
// on, and the dialog font follows the same scale.
#pragma once

#include <windows.h>

namespace parelia::platform::win {

// The DPI of the monitor `window` is on; the system's DPI for no window or
// on a Windows without per-monitor DPI (before Windows 10).
unsigned dpi_of(HWND window);
// `pixels` at 96 DPI, at `dpi`.
inline int scaled(int pixels, unsigned dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }
// The outer size of a window whose client area is `width` x `height`.
SIZE window_size_for_client(int width, int height, DWORD style, DWORD ex_style, unsigned dpi);
// The system's message font at `dpi`; the caller deletes it (DeleteObject).
HFONT make_message_font(unsigned dpi);
// The top-left corner that centres a `size` window over `owner`, or over the
// work area of the primary monitor when `owner` is null or hidden.
POINT centred_position(HWND owner, SIZE size);

}  // namespace parelia::platform::win
