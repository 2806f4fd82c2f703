/*
 * Builds and runs the main window: a fixed-size frame with a WebBrowser control above a status bar
 * and a progress bar laid over the status bar, all sized from a 96-DPI layout scaled to the
 * window's DPI. create prepares OLE, the common controls and the window class before build makes
 * the children. procedure finds the object through the window's user data and hands messages to
 * handle_message, which passes close, help and navigation events on to events_. Queued tasks run
 * one per posted message, and run_until_closed pumps messages through the clock until close_now
 * sets closed_.
 */
#include "platform/windows/windows_main_window.h"

#include <commctrl.h>
#include <ole2.h>

#include "platform/windows/win_dpi.h"
#include "platform/windows/win_text.h"
#include "platform/windows/windows_resources.h"
#include "platform/windows/windows_ui.h"

namespace parelia::platform {
namespace {

constexpr wchar_t kWindowClass[] = L"PareliaInstalatorWindow";
// A private message, posted once for each task queued by run_when_idle.
constexpr UINT kRunIdleTasks = WM_APP + 1;

// The layout at 96 DPI: the browser fills the client area above the status
// bar; the progress bar lies over the status bar.
constexpr int kClientWidth = 524;
constexpr int kClientHeight = 378;
constexpr int kBrowserHeight = 359;
constexpr int kStatusBarHeight = 19;
// Three pixels below the status bar's top at 359, so the 15-pixel progress bar ends at 377, inside
// the 19-pixel status bar.
constexpr int kProgressTop = 362;
constexpr int kProgressHeight = 15;

// A fixed dialog border with the system menu; minimise, or the help button
// in its place (Windows shows the help button only on a window without
// minimise and maximise buttons).
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;

DWORD style_for(bool help) { return kStyle | (help ? 0 : WS_MINIMIZEBOX); }
DWORD ex_style_for(bool help) { return kExStyle | (help ? WS_EX_CONTEXTHELP : 0); }

// Scales the two corners rather than the size, so neighbours share an edge after rounding; e.g.
// the browser's bottom and the status bar's top both come from 359.
RECT scaled_rect(int left, int top, int width, int height, unsigned dpi) {
  return RECT{win::scaled(left, dpi), win::scaled(top, dpi), win::scaled(left + width, dpi),
              win::scaled(top + height, dpi)};
}

bool register_window_class(WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(PARELIA_ICON));
  // Falls back to the stock application icon when the resource is missing.
  if (!window_class.hIcon) window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(PARELIA_ICON), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  // An already registered class counts as success, so a later call in the same process still
  // works.
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::unique_ptr<WindowsMainWindow> WindowsMainWindow::create(WindowsClock& clock, std::string& problem) {
  // The browser is an OLE control on this (the user-interface) thread.
  static const HRESULT ole = OleInitialize(nullptr);
  if (FAILED(ole)) {
    problem = "OLE: " + win::error_text(static_cast<unsigned long>(ole));
    return nullptr;
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  if (!register_window_class(procedure)) {
    problem = win::error_text(GetLastError());
    return nullptr;
  }
  std::unique_ptr<WindowsMainWindow> window(new WindowsMainWindow(clock));
  // On a failed build the unique_ptr destroys the half-made window through the destructor.
  if (!window->build(problem)) return nullptr;
  return window;
}

WindowsMainWindow::WindowsMainWindow(WindowsClock& clock) : clock_(clock) {}

bool WindowsMainWindow::build(std::string& problem) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // this is passed as the creation parameter for procedure to store at WM_NCCREATE; the size given
  // is only the client size and is corrected below for frame and DPI.
  window_ = CreateWindowExW(ex_style_for(false), kWindowClass, L"Inštalátor", style_for(false), CW_USEDEFAULT,
                            CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
  if (!window_) {
    problem = win::error_text(GetLastError());
    return false;
  }
  const unsigned dpi = win::dpi_of(window_);
  const SIZE size = win::window_size_for_client(kClientWidth, kClientHeight, style_for(false), ex_style_for(false), dpi);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // CCS_NORESIZE and CCS_NOPARENTALIGN keep the status bar where layout puts it instead of docking
  // it by itself.
  status_bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0,
                                0, 0, window_, nullptr, instance, nullptr);
  progress_bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                                  window_, nullptr, instance, nullptr);
  if (!status_bar_ || !progress_bar_) {
    problem = win::error_text(GetLastError());
    return false;
  }
  // The 0 to 100 range matches the percentages set_progress clamps to.
  SendMessageW(progress_bar_, PBM_SETRANGE32, 0, 100);

  browser_ = WindowsBrowser::create(window_, scaled_rect(0, 0, kClientWidth, kBrowserHeight, dpi),
                                    [this](const std::string& url, const std::string& post_data, bool& cancel) {
                                      // Without events_, nothing cancels a navigation.
                                      if (events_) events_->on_before_navigate(url, post_data, cancel);
                                    });
  if (!browser_) {
    problem = "ovládací prvok WebBrowser sa nepodarilo vytvoriť";
    return false;
  }
  layout();
  // The browser's own keys (Tab between the fields of a page) reach it
  // through every message loop of the program.
  clock_.set_message_filter([this](MSG& message) { return browser_ && browser_->translate_accelerator(message); });
  return true;
}

WindowsMainWindow::~WindowsMainWindow() {
  // The filter goes first so that no message handled during teardown reaches a destroyed browser;
  // clearing the user data sends later messages, such as WM_DESTROY, to DefWindowProcW.
  clock_.set_message_filter(nullptr);
  browser_.reset();
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void WindowsMainWindow::layout() {
  const unsigned dpi = win::dpi_of(window_);
  if (browser_) browser_->set_bounds(scaled_rect(0, 0, kClientWidth, kBrowserHeight, dpi));
  const RECT status = scaled_rect(0, kBrowserHeight, kClientWidth, kStatusBarHeight, dpi);
  // HWND_BOTTOM here and HWND_TOP below keep the progress bar above the status bar it overlaps.
  SetWindowPos(status_bar_, HWND_BOTTOM, status.left, status.top, status.right - status.left,
               status.bottom - status.top, SWP_NOACTIVATE);
  const RECT progress = scaled_rect(0, kProgressTop, kClientWidth, kProgressHeight, dpi);
  SetWindowPos(progress_bar_, HWND_TOP, progress.left, progress.top, progress.right - progress.left,
               progress.bottom - progress.top, SWP_NOACTIVATE);
}

LRESULT CALLBACK WindowsMainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    // WM_NCCREATE arrives before CreateWindowExW returns, so window_ is still null and messages go
    // to DefWindowProcW until it is set.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* me = reinterpret_cast<WindowsMainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!me || !me->window_) return DefWindowProcW(window, message, wparam, lparam);
  return me->handle_message(message, wparam, lparam);
}

LRESULT WindowsMainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Without events_ the window always closes.
      if (events_ && !events_->on_close_request()) return 0;  // stays open
      close_now();
      return 0;
    case WM_SYSCOMMAND:
      // The help button: the document opens, and the window never enters
      // the system's "what is this?" mode.
      if ((wparam & 0xFFF0) == SC_CONTEXTHELP) {
        if (events_) events_->on_help_request();
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // lparam holds the suggested frame for the new DPI; layout then rescales the children to
      // match.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      layout();
      return 0;
    }
    case WM_SETFOCUS:
      if (browser_) browser_->focus();
      return 0;
    case kRunIdleTasks:
      run_idle_tasks();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void WindowsMainWindow::set_caption(const std::string& caption) {
  SetWindowTextW(window_, win::widen(caption).c_str());
}

void WindowsMainWindow::set_help_button(bool present) {
  // WS_VISIBLE is kept so a shown window stays shown; the other style bits are rebuilt from
  // style_for.
  SetWindowLongPtrW(window_, GWL_STYLE, style_for(present) | (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE));
  SetWindowLongPtrW(window_, GWL_EXSTYLE, ex_style_for(present));
  // The frame is drawn again with the same client area.
  const SIZE size = win::window_size_for_client(kClientWidth, kClientHeight, style_for(present), ex_style_for(present),
                                                win::dpi_of(window_));
  // SWP_FRAMECHANGED makes the system recompute the frame after the style change.
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void WindowsMainWindow::show() {
  RECT frame{};
  GetWindowRect(window_, &frame);
  const POINT at = win::centred_position(nullptr, SIZE{frame.right - frame.left, frame.bottom - frame.top});
  SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  WindowsUi::flush_painting();
}

void WindowsMainWindow::bring_to_front() {
  // A minimised window is restored first, since SetForegroundWindow alone would leave it
  // minimised.
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

void WindowsMainWindow::repaint() {
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  WindowsUi::flush_painting();
}

// Needs a window whose build succeeded, as browser_ is not checked here.
void WindowsMainWindow::load_page(const std::string& path) { browser_->navigate(path); }

void WindowsMainWindow::set_progress(int percent) {
  // e.g. 130 is drawn as 100 and -5 as 0.
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  SendMessageW(progress_bar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void WindowsMainWindow::run_when_idle(std::function<void()> task) {
  // A task still waiting when the window is gone goes with it.
  idle_tasks_.push_back(std::move(task));
  // One message per task, so each queued task gets its own turn.
  PostMessageW(window_, kRunIdleTasks, 0, 0);
}

void WindowsMainWindow::run_idle_tasks() {
  // One at a time: a task may handle messages while it runs, and a task
  // posted meanwhile runs then.
  if (idle_tasks_.empty()) return;
  // The task leaves the queue before it runs, so any task it queues lands behind the rest.
  auto task = std::move(idle_tasks_.front());
  idle_tasks_.pop_front();
  task();
}

// The loop ends only once close_now has run, from a handled WM_CLOSE or from a task.
void WindowsMainWindow::run_until_closed() {
  while (!closed_) clock_.process_pending();
}

// Sent, not posted: the close request and any close_now have happened when this returns.
void WindowsMainWindow::close() { SendMessageW(window_, WM_CLOSE, 0, 0); }

void WindowsMainWindow::close_now() {
  // The window is only hidden here; the destructor destroys it.
  closed_ = true;
  ShowWindow(window_, SW_HIDE);
}

}  // namespace parelia::platform
