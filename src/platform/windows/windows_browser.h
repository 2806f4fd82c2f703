// The embedded browser on Windows: the system's WebBrowser control in a
// minimal in-place container of our own. Every navigation (each frame and
// each form submission) reaches the before-navigate handler with its address
// and posted body before it happens; pages never open windows, show script
// error dialogs, a context menu or the keys that would leave the wizard.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <memory>
#include <string>

struct IWebBrowser2;

namespace parelia::platform {

class BrowserSite;

class WindowsBrowser {
 public:
  // The address (UTF-8) and the posted body (bytes as sent; empty for none);
  // setting `cancel` stops the navigation.
  using BeforeNavigate = std::function<void(const std::string& url, const std::string& post_data, bool& cancel)>;

  // Creates the control inside `parent` at `bounds`; nullptr when the system
  // has no WebBrowser control. COM (OleInitialize) must be initialised.
  static std::unique_ptr<WindowsBrowser> create(HWND parent, const RECT& bounds, BeforeNavigate before_navigate);
  ~WindowsBrowser();
  WindowsBrowser(const WindowsBrowser&) = delete;
  WindowsBrowser& operator=(const WindowsBrowser&) = delete;

  void set_bounds(const RECT& bounds);
  // Shows a local file (a path) or an address; `post_data`, when not empty,
  // is sent as a form body. False when the control refused it.
  bool navigate(const std::string& address, const std::string& post_data = "");
  // Gives the control the keyboard (a container's part when its window is
  // activated), so that a page's fields and buttons take keys at once.
  void focus();
  // Gives the control the keys it handles itself (Tab between the fields of
  // a page); true when it took the message.
  bool translate_accelerator(MSG& message);

  // The control itself.
  IWebBrowser2* control() const { return browser_; }

 private:
  WindowsBrowser() = default;

  HWND parent_ = nullptr;
  BrowserSite* site_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  unsigned long events_cookie_ = 0;
  // The body and headers of the last navigation with a body.
  VARIANT post_;
  VARIANT headers_;
};

}  // namespace parelia::platform
