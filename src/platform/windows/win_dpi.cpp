/*
 * Scales a layout given at 96 DPI to a window's DPI. Per-monitor functions of user32 are looked up
 * by name once, each into a function-local static, and every caller falls back to the system-wide
 * call when the lookup gave null.
 */
#include "platform/windows/win_dpi.h"

namespace parelia::platform::win {
namespace {

// Functions of Windows 10 and later, looked up once so that the program
// still starts on older systems (where the system DPI applies).
template <typename Function>
Function user32_function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // GetModuleHandleW adds no reference, so nothing needs freeing; an export that is absent gives
  // null.
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

unsigned system_dpi() {
  HDC screen = GetDC(nullptr);
  // The screen's LOGPIXELSY; 96 when no screen DC can be had or it reports zero or less.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

}  // namespace

unsigned dpi_of(HWND window) {
  static const auto get_dpi_for_window = user32_function<GetDpiForWindowFn>("GetDpiForWindow");
  if (window && get_dpi_for_window) {
    const UINT dpi = get_dpi_for_window(window);
    // A zero answer falls through to the system DPI.
    if (dpi > 0) return dpi;
  }
  return system_dpi();
}

SIZE window_size_for_client(int width, int height, DWORD style, DWORD ex_style, unsigned dpi) {
  static const auto adjust_for_dpi = user32_function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  // The client is scaled before the frame is added: at 144 DPI, 400 x 300 becomes 600 x 450.
  RECT rect{0, 0, scaled(width, dpi), scaled(height, dpi)};
  if (adjust_for_dpi)
    adjust_for_dpi(&rect, style, FALSE, ex_style, dpi);
  else
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HFONT make_message_font(unsigned dpi) {
  static const auto parameters_for_dpi = user32_function<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  bool found = false;
  if (parameters_for_dpi)
    found = parameters_for_dpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) != 0;
  // Rescales the system-DPI font height: at system 96 and dpi 120, a height of -12 becomes -15.
  if (!found && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    // The system's metrics are at the system DPI.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(system_dpi()));
    found = true;
  }
  if (!found) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

POINT centred_position(HWND owner, SIZE size) {
  RECT area{};
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) {
    GetWindowRect(owner, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  // Half the spare room on each axis; a window larger than the area gets a negative offset.
  return POINT{area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 2};
}

}  // namespace parelia::platform::win
