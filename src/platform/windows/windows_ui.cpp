/*
 * Shows the program's dialogs and its status window on the Windows desktop. Message boxes are the
 * system's own, with button captions set by a thread-local CBT hook that show_box installs for a
 * single call and rename_buttons removes once the box activates. create registers the status
 * window's class and makes the window; the constructor stores the object in the window's user data
 * so that status_procedure can rescale the font and label on DPI changes. After each box or status
 * change, flush_painting dispatches pending paints so the screen is current while the caller keeps
 * the thread busy.
 */
#include "platform/windows/windows_ui.h"

#include "lib/tbs_core_polyglot.h"
#include "platform/windows/win_dpi.h"
#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

constexpr wchar_t kStatusClass[] = L"PareliaStatusWindow";
// The status window's size and the place of its text line, at 96 DPI.
constexpr int kStatusWidth = 333;
constexpr int kStatusHeight = 70;
constexpr int kTextMargin = 6;
constexpr DWORD kStatusStyle = WS_POPUP | WS_CAPTION;  // a caption bar without buttons
constexpr DWORD kStatusExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

// The system's message box cannot be given button texts, so they are set
// through a hook the moment the box is activated: it stays the system's own
// box in every other respect (icons, keyboard, sounds, accessibility).
struct ButtonTexts {
  HHOOK hook = nullptr;
  std::wstring ok, yes, no;
};
// Thread-local because the hook is installed for the current thread only; show_box sets it just
// before MessageBoxW and clears it afterwards.
thread_local ButtonTexts* pending_texts = nullptr;

LRESULT CALLBACK rename_buttons(int code, WPARAM wparam, LPARAM lparam) {
  ButtonTexts* texts = pending_texts;
  if (!texts) return 0;
  const HHOOK hook = texts->hook;
  // Only a window of the dialog class that message boxes use gets the texts; other activations
  // pass on unchanged.
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wparam);
    wchar_t class_name[16] = {};
    GetClassNameW(box, class_name, 16);
    if (std::wstring(class_name) == L"#32770") {
      // A box without one of these buttons simply does not have that control, so all three texts
      // can be set on any box.
      SetDlgItemTextW(box, IDOK, texts->ok.c_str());
      SetDlgItemTextW(box, IDYES, texts->yes.c_str());
      SetDlgItemTextW(box, IDNO, texts->no.c_str());
      // Unhooked here so that later windows of the thread keep their own texts; the cleared
      // texts->hook tells show_box not to unhook a second time.
      UnhookWindowsHookEx(hook);
      texts->hook = nullptr;
      pending_texts = nullptr;
      return 0;
    }
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

UINT icon_of(MessageKind kind) {
  switch (kind) {
    case MessageKind::information: return MB_ICONINFORMATION;
    case MessageKind::warning: return MB_ICONWARNING;
    case MessageKind::error: return MB_ICONERROR;
    case MessageKind::plain: break;
  }
  return 0;
}

// Also succeeds when the class already exists, so create can run more than once in a process.
bool register_status_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // System colour brushes are given as the colour index plus one.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kStatusClass;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::unique_ptr<WindowsUi> WindowsUi::create() {
  if (!register_status_class(status_procedure)) return nullptr;
  HWND status = CreateWindowExW(kStatusExStyle, kStatusClass, L"", kStatusStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                kStatusWidth, kStatusHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!status) return nullptr;
  return std::unique_ptr<WindowsUi>(new WindowsUi(status));
}

WindowsUi::WindowsUi(HWND status_window) : status_window_(status_window), title_(ui_text(UiText::default_title)) {
  // Set before apply_dpi runs, so status_procedure finds this object for any DPI change from then
  // on; earlier messages see null.
  SetWindowLongPtrW(status_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  status_label_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                  status_window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  apply_dpi();
}

WindowsUi::~WindowsUi() {
  // Cleared first so that status_procedure cannot reach this object while DestroyWindow sends its
  // last messages.
  SetWindowLongPtrW(status_window_, GWLP_USERDATA, 0);
  DestroyWindow(status_window_);
  if (font_) DeleteObject(font_);
}

void WindowsUi::apply_dpi() {
  const unsigned dpi = win::dpi_of(status_window_);
  HFONT old = font_;
  font_ = win::make_message_font(dpi);
  // The new font is attached before the old one is deleted, so the label never holds a deleted
  // font.
  SendMessageW(status_label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  if (old) DeleteObject(old);
  RECT client{};
  GetClientRect(status_window_, &client);
  const int margin = win::scaled(kTextMargin, dpi);
  // The label starts a margin in from the left and top, ends a margin short of the right edge and
  // reaches the bottom.
  SetWindowPos(status_label_, nullptr, margin, margin, client.right - 2 * margin, client.bottom - margin,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WindowsUi::status_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* me = reinterpret_cast<WindowsUi*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_CLOSE:
      // Swallowing WM_CLOSE keeps Alt+F4 and the system menu from destroying the window.
      return 0;  // only the program hides it
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      // Resized to the suggested rectangle first, so apply_dpi lays out the label in the new
      // client size.
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (me) me->apply_dpi();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void WindowsUi::set_owner(HWND owner) { owner_ = owner; }

void WindowsUi::flush_painting() {
  MSG message;
  // The bound of 200 ends the loop even if some window keeps producing paint messages.
  for (int i = 0; i < 200 && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    DispatchMessageW(&message);
  GdiFlush();
}

int WindowsUi::show_box(const std::string& caption, const std::string& text, UINT type) {
  // Owned by the main window once it is shown (modal to it); before that
  // the box stands alone, above the status window.
  HWND owner = owner_ && IsWindowVisible(owner_) ? owner_ : nullptr;
  // Without an owner, MB_TASKMODAL disables the thread's top-level windows while the box is up.
  type |= MB_TOPMOST | MB_SETFOREGROUND | (owner ? MB_APPLMODAL : MB_TASKMODAL);
  ButtonTexts texts;
  texts.ok = win::widen(ui_text(UiText::ok));
  texts.yes = win::widen(ui_text(UiText::yes));
  texts.no = win::widen(ui_text(UiText::no));
  // If the hook cannot be installed, pending_texts stays null and the box keeps the system's
  // captions.
  texts.hook = SetWindowsHookExW(WH_CBT, rename_buttons, nullptr, GetCurrentThreadId());
  pending_texts = texts.hook ? &texts : nullptr;
  const int result = MessageBoxW(owner, win::widen(text).c_str(), win::widen(caption.empty() ? title_ : caption).c_str(),
                                 type);
  // Still installed if no dialog was activated; texts lives on this stack frame, so pending_texts
  // must be cleared before returning.
  if (texts.hook) UnhookWindowsHookEx(texts.hook);
  pending_texts = nullptr;
  flush_painting();
  return result;
}

void WindowsUi::message_box(const std::string& caption, const std::string& text, MessageKind kind) {
  show_box(caption, text, MB_OK | icon_of(kind));
}

bool WindowsUi::ask_yes_no(const std::string& caption, const std::string& text) {
  return show_box(caption, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void WindowsUi::show_status(const std::string& caption, const std::string& text) {
  SetWindowTextW(status_window_, win::widen(caption).c_str());
  SetWindowTextW(status_label_, win::widen(text).c_str());
  HWND owner = owner_ && IsWindowVisible(owner_) ? owner_ : nullptr;
  // GWLP_HWNDPARENT sets the owner of a top-level window, keeping the status window with and above
  // the main window; null makes it stand alone.
  SetWindowLongPtrW(status_window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  const unsigned dpi = win::dpi_of(owner ? owner : status_window_);
  const SIZE size{win::scaled(kStatusWidth, dpi), win::scaled(kStatusHeight, dpi)};
  const POINT at = win::centred_position(owner, size);
  // SWP_NOACTIVATE shows it without taking the focus from the main window.
  SetWindowPos(status_window_, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  apply_dpi();
  // Painted now: the caller goes on working without handling messages.
  RedrawWindow(status_window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (owner) RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  flush_painting();
}

void WindowsUi::hide_status() {
  ShowWindow(status_window_, SW_HIDE);
  // The owner is redrawn to repaint the area the status window covered.
  if (owner_) RedrawWindow(owner_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  flush_painting();
}

void WindowsUi::set_application_title(const std::string& title) {
  // An empty title restores the default, which show_box uses whenever a caption is empty.
  title_ = title.empty() ? ui_text(UiText::default_title) : title;
}

}  // namespace parelia::platform
