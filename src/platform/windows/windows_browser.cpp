/*
 * Hosts the system WebBrowser control inside one COM object, BrowserSite, which serves as its
 * client site, in-place site, frame, UI handler and event sink, and WindowsBrowser owns the pair.
 * create makes the control, gives it the site, activates it in place and subscribes the site to
 * its events. From then on Invoke turns each before-navigate event into a call of the stored
 * handler and cancels new windows. Keys are filtered in two places, translate_accelerator before
 * the control sees them and the UI handler's TranslateAccelerator, both through leaves_the_wizard.
 * The destructor undoes creation in reverse, dropping the handler first.
 */
#include "platform/windows/windows_browser.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <ole2.h>
#include <olectl.h>

#include <atomic>

#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

// The argument `index` of an event (counted from the first, as the event is
// declared: the dispatch call hands them over in reverse order), through a
// reference where the control passes one.
VARIANT* argument(DISPPARAMS* params, UINT index) {
  // Missing parameters or an index out of range give nullptr, which text_of and bytes_of turn into
  // an empty result.
  if (!params || index >= params->cArgs) return nullptr;
  // The dispatch call stores arguments last first: with seven arguments, index 1 is rgvarg[5] and
  // index 4 is rgvarg[2].
  VARIANT* value = &params->rgvarg[params->cArgs - 1 - index];
  while (value && V_VT(value) == (VT_BYREF | VT_VARIANT)) value = V_VARIANTREF(value);
  return value;
}

std::string text_of(VARIANT* value) {
  if (!value) return {};
  BSTR text = nullptr;
  // The string may come directly or through a reference; any other type yields an empty string.
  if (V_VT(value) == VT_BSTR) text = V_BSTR(value);
  if (V_VT(value) == (VT_BYREF | VT_BSTR)) text = *V_BSTRREF(value);
  return text ? win::narrow(text, SysStringLen(text)) : std::string();
}

// The posted body: a byte array, or nothing for a navigation without a form.
std::string bytes_of(VARIANT* value) {
  if (!value) return {};
  SAFEARRAY* array = nullptr;
  if (V_VT(value) == (VT_ARRAY | VT_UI1)) array = V_ARRAY(value);
  if (V_VT(value) == (VT_BYREF | VT_ARRAY | VT_UI1)) array = *V_ARRAYREF(value);
  if (!array || SafeArrayGetDim(array) != 1) return {};
  // These defaults make a failed bound query look like an empty array, since high then stays below
  // low.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  if (high < low) return {};
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return {};
  // The bounds are inclusive: low 0 and high 9 copy ten bytes.
  std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(high - low + 1));
  SafeArrayUnaccessData(array);
  return bytes;
}

void set_cancel(VARIANT* value) {
  // Only a by-reference boolean is written, so an argument of another type leaves the navigation
  // alone.
  if (value && V_VT(value) == (VT_BYREF | VT_BOOL)) *V_BOOLREF(value) = VARIANT_TRUE;
}

// Keys the browser would take to leave the wizard's pages: refresh, back and
// forward, open an address, a new window, find and print dialogs.
bool leaves_the_wizard(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // GetKeyState is negative while the key is down; the arrow and Home keys count only with Alt,
  // the listed letters only with Ctrl, and the browser keys alone.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (message.wParam) {
    case VK_F5:
    case VK_BROWSER_BACK:
    case VK_BROWSER_FORWARD:
    case VK_BROWSER_REFRESH:
    case VK_BROWSER_HOME:
    case VK_BROWSER_SEARCH:
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
      return alt;
    case 'F': case 'L': case 'N': case 'O': case 'P': case 'R':
      return control;
    default:
      return false;
  }
}

}  // namespace

// The container: client site, in-place site and frame, the host's UI
// handler and the sink of the control's events, in one COM object.
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDocHostUIHandler,
                          public IDispatch {
 public:
  // The site starts with one reference, the owner's; the handler is moved in and called from
  // Invoke.
  BrowserSite(HWND parent, const RECT& bounds, WindowsBrowser::BeforeNavigate before_navigate)
      : parent_(parent), bounds_(bounds), before_navigate_(std::move(before_navigate)) {}

  void set_bounds(const RECT& bounds) { bounds_ = bounds; }
  IOleInPlaceActiveObject* active_object() const { return active_object_; }
  // Cleared by the owner's destructor, so events raised during teardown call nothing.
  void forget_handler() { before_navigate_ = nullptr; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown answers with the IOleClientSite base, one fixed pointer, as COM identity needs;
    // each other interface goes through its own base.
    if (iid == IID_IUnknown || iid == __uuidof(IOleClientSite))
      *object = static_cast<IOleClientSite*>(this);
    else if (iid == __uuidof(IOleWindow) || iid == __uuidof(IOleInPlaceSite))
      *object = static_cast<IOleInPlaceSite*>(this);
    else if (iid == __uuidof(IOleInPlaceUIWindow) || iid == __uuidof(IOleInPlaceFrame))
      *object = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == __uuidof(IDocHostUIHandler))
      *object = static_cast<IDocHostUIHandler*>(this);
    else if (iid == IID_IDispatch || iid == __uuidof(DWebBrowserEvents2))
      *object = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    // Every successful query hands out a counted reference that the caller must release.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    // The destructor is private, so the last Release is the only way the site is deleted.
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (of the in-place site and of the frame)
  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = parent_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame) {
      *frame = static_cast<IOleInPlaceFrame*>(this);
      // The frame goes out as an out-parameter and so carries a reference for the control to
      // release; focus passes null here and takes none.
      AddRef();
    }
    if (document) *document = nullptr;
    if (position) *position = bounds_;
    if (clip) *clip = bounds_;
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = parent_;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override {
    // Deactivation drops the site's hold on the control's active object.
    set_active_object(nullptr);
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: no toolbars, menus or borders.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    // Kept so that translate_accelerator can pass keys on to the active object.
    set_active_object(object);
    return S_OK;
  }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDocHostUIHandler
  STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }  // none
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
    if (!info) return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DISABLE_HELP_MENU | DOCHOSTUIFLAG_DPI_AWARE;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return S_OK;
  }
  STDMETHODIMP HideUI() override { return S_OK; }
  STDMETHODIMP UpdateUI() override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG message, const GUID*, DWORD) override {
    // This path sees keys the control receives directly; translate_accelerator filters the same
    // keys earlier, in the pump.
    return message && leaves_the_wizard(*message) ? S_OK : S_FALSE;  // S_OK: taken, nothing happens
  }
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override {
    if (key) *key = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override {
    if (target) *target = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetExternal(IDispatch** external) override {
    if (external) *external = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override {
    if (translated) *translated = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** result) override {
    if (result) *result = nullptr;
    return S_FALSE;
  }

  // IDispatch: the control's events.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // The control reads ambient properties through the same IDispatch it uses for events, as
    // property gets.
    if (flags & DISPATCH_PROPERTYGET) return ambient_property(id, result);
    switch (id) {
      case DISPID_BEFORENAVIGATE2: {
        // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        if (!params || params->cArgs < 7) return S_OK;
        // cancel starts false, so when no handler is set every navigation goes ahead.
        bool cancel = false;
        if (before_navigate_) {
          // The handler may replace itself (a new page) while it runs.
          const auto handler = before_navigate_;
          // The handler gets the URL (argument 1) as UTF-8 and PostData (argument 4) as raw bytes,
          // empty when there is no form body.
          handler(text_of(argument(params, 1)), bytes_of(argument(params, 4)), cancel);
        }
        // Cancel is the last declared argument, so in reverse order it is rgvarg[0].
        if (cancel) set_cancel(&params->rgvarg[0]);
        return S_OK;
      }
      case DISPID_NEWWINDOW2:  // (ppDisp, Cancel)
        // Cancel is the last of two, so rgvarg[0]; cancelling every request keeps pages from
        // opening windows.
        if (params && params->cArgs >= 2) set_cancel(&params->rgvarg[0]);
        return S_OK;
      case DISPID_NEWWINDOW3:  // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
        // Cancel is the second of five, so rgvarg[5 - 1 - 1], which is rgvarg[3].
        if (params && params->cArgs >= 5) set_cancel(&params->rgvarg[3]);
        return S_OK;
      default:
        return S_OK;
    }
  }

 private:
  // Releases the active object the control last set, if the control has not cleared it already.
  ~BrowserSite() { set_active_object(nullptr); }

  // What the container tells the pages: the wizard's pages are written in
  // Windows-1250 and say nothing of it, so the control reads them (and posts
  // their forms) in it whatever the system's code page; and the control
  // asks no questions of its own and runs no ActiveX control or applet.
  static HRESULT ambient_property(DISPID id, VARIANT* result) {
    if (!result) return E_POINTER;
    // Initialised first, so an unknown id leaves the result empty; a string placed in it belongs
    // to the caller, who frees it.
    VariantInit(result);
    switch (id) {
      case DISPID_AMBIENT_CHARSET:
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = SysAllocString(L"windows-1250");
        return S_OK;
      case DISPID_AMBIENT_DLCONTROL:
        V_VT(result) = VT_I4;
        V_I4(result) = DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS | DLCTL_SILENT | DLCTL_NO_JAVA |
                       DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS;
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;  // the control's own default
    }
  }

  void set_active_object(IOleInPlaceActiveObject* object) {
    // AddRef comes before Release, so setting the object already held never drops its last
    // reference in between.
    if (object) object->AddRef();
    if (active_object_) active_object_->Release();
    active_object_ = object;
  }

  // This one reference belongs to the WindowsBrowser that creates the site, and its destructor
  // releases it.
  std::atomic<ULONG> references_{1};
  HWND parent_;
  RECT bounds_;
  WindowsBrowser::BeforeNavigate before_navigate_;
  IOleInPlaceActiveObject* active_object_ = nullptr;
};

std::unique_ptr<WindowsBrowser> WindowsBrowser::create(HWND parent, const RECT& bounds,
                                                       BeforeNavigate before_navigate) {
  // The constructor is private, so only create builds the object.
  std::unique_ptr<WindowsBrowser> browser(new WindowsBrowser());
  // Both are initialised before any early return, because the destructor clears them on every
  // path, including a failed creation where the unique_ptr destroys a half-built object.
  VariantInit(&browser->post_);
  VariantInit(&browser->headers_);
  // On failure browser_ and site_ are still null, and the destructor skips them.
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWebBrowser2),
                              reinterpret_cast<void**>(&browser->browser_))))
    return nullptr;
  browser->parent_ = parent;
  // The site is made only once the control exists, so after any later failure the destructor takes
  // down both.
  browser->site_ = new BrowserSite(parent, bounds, std::move(before_navigate));

  IOleObject* ole_object = nullptr;
  if (FAILED(browser->browser_->QueryInterface(__uuidof(IOleObject), reinterpret_cast<void**>(&ole_object))))
    return nullptr;
  // The control must have its site before activation, since DoVerb calls back into it for the
  // window and rectangles.
  HRESULT result = ole_object->SetClientSite(browser->site_);
  if (SUCCEEDED(result)) {
    RECT place = bounds;
    result = ole_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, browser->site_, 0, parent, &place);
  }
  // Released before the result is checked, so both paths drop it.
  ole_object->Release();
  if (FAILED(result)) return nullptr;

  // The events come to the site through the control's connection point.
  IConnectionPointContainer* container = nullptr;
  if (SUCCEEDED(browser->browser_->QueryInterface(IID_IConnectionPointContainer,
                                                  reinterpret_cast<void**>(&container)))) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), &point))) {
      // On success Advise writes a cookie other than zero, which the destructor later uses to
      // unsubscribe.
      point->Advise(static_cast<IDispatch*>(browser->site_), &browser->events_cookie_);
      point->Release();
    }
    container->Release();
  }
  // Without its events the wizard could not see a page button pressed.
  if (browser->events_cookie_ == 0) return nullptr;

  browser->browser_->put_Silent(VARIANT_TRUE);  // no script error dialogs
  browser->browser_->put_RegisterAsDropTarget(VARIANT_FALSE);
  browser->browser_->put_RegisterAsBrowser(VARIANT_FALSE);
  // Repeats the rectangle now that the control is active in place.
  browser->set_bounds(bounds);
  return browser;
}

WindowsBrowser::~WindowsBrowser() {
  // Dropped first, so events raised by Stop or deactivation below reach no handler belonging to an
  // owner being destroyed.
  if (site_) site_->forget_handler();
  if (browser_) {
    if (events_cookie_) {
      IConnectionPointContainer* container = nullptr;
      if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), &point))) {
          point->Unadvise(events_cookie_);
          point->Release();
        }
        container->Release();
      }
    }
    // Any navigation in progress ends before the control is deactivated and closed.
    browser_->Stop();
    IOleInPlaceObject* in_place = nullptr;
    if (SUCCEEDED(browser_->QueryInterface(__uuidof(IOleInPlaceObject), reinterpret_cast<void**>(&in_place)))) {
      in_place->InPlaceDeactivate();
      in_place->Release();
    }
    IOleObject* ole_object = nullptr;
    if (SUCCEEDED(browser_->QueryInterface(__uuidof(IOleObject), reinterpret_cast<void**>(&ole_object)))) {
      ole_object->Close(OLECLOSE_NOSAVE);
      // Detaching the site lets the control release the references it holds on it.
      ole_object->SetClientSite(nullptr);
      ole_object->Release();
    }
    browser_->Release();
  }
  // Drops the site's first reference, the one taken at construction.
  if (site_) site_->Release();
  VariantClear(&post_);
  VariantClear(&headers_);
}

void WindowsBrowser::set_bounds(const RECT& bounds) {
  // The site learns the rectangle first, so later GetWindowContext calls report it; position and
  // clip are the same rectangle.
  site_->set_bounds(bounds);
  IOleInPlaceObject* in_place = nullptr;
  if (SUCCEEDED(browser_->QueryInterface(__uuidof(IOleInPlaceObject), reinterpret_cast<void**>(&in_place)))) {
    in_place->SetObjectRects(&bounds, &bounds);
    in_place->Release();
  }
}

bool WindowsBrowser::navigate(const std::string& address, const std::string& post_data) {
  VARIANT url;
  VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  V_BSTR(&url) = SysAllocString(win::widen(address).c_str());
  VARIANT empty;
  VariantInit(&empty);
  // The body stays ours until the next navigation: a control that reports
  // the navigation later (Wine) reads it from our array then.
  VariantClear(&post_);
  VariantClear(&headers_);
  // With no body, post_ and headers_ stay empty and Navigate2 is given no body or header.
  if (!post_data.empty()) {
    // A zero-based vector of the body's size: 12 bytes give indexes 0 to 11.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(post_data.size()));
    void* data = nullptr;
    // On failure the URL string is freed; post_ and headers_ were cleared above, so nothing is
    // left half-set.
    if (!bytes || FAILED(SafeArrayAccessData(bytes, &data))) {
      if (bytes) SafeArrayDestroy(bytes);
      VariantClear(&url);
      return false;
    }
    std::copy(post_data.begin(), post_data.end(), static_cast<char*>(data));
    SafeArrayUnaccessData(bytes);
    V_VT(&post_) = VT_ARRAY | VT_UI1;
    V_ARRAY(&post_) = bytes;
    V_VT(&headers_) = VT_BSTR;
    V_BSTR(&headers_) = SysAllocString(L"Content-Type: application/x-www-form-urlencoded\r\n");
  }
  // The empty VARIANTs pass no Flags and no TargetFrameName, so the control's defaults apply.
  const HRESULT result = browser_->Navigate2(&url, &empty, &empty, &post_, &headers_);
  VariantClear(&url);
  return SUCCEEDED(result);
}

void WindowsBrowser::focus() {
  IOleObject* ole_object = nullptr;
  if (FAILED(browser_->QueryInterface(__uuidof(IOleObject), reinterpret_cast<void**>(&ole_object)))) return;
  RECT place{};
  // Only the position is asked for; with a null frame pointer no reference is taken.
  site_->GetWindowContext(nullptr, nullptr, &place, nullptr, nullptr);
  // UI activation makes the control an active object, which reaches the site through
  // SetActiveObject.
  ole_object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_, 0, parent_, &place);
  ole_object->Release();
  // A control that has no document yet keeps the keyboard in its own window.
  IOleInPlaceObject* in_place = nullptr;
  HWND control = nullptr;
  if (SUCCEEDED(browser_->QueryInterface(__uuidof(IOleInPlaceObject), reinterpret_cast<void**>(&in_place)))) {
    in_place->GetWindow(&control);
    in_place->Release();
  }
  HWND focus = GetFocus();
  // Focus moves only when it is on neither the control nor a window inside it, so a field that
  // already has focus keeps it.
  if (control && focus != control && !IsChild(control, focus)) SetFocus(control);
}

bool WindowsBrowser::translate_accelerator(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  // Keys meant for windows outside the parent's tree, such as another dialog, pass untouched.
  if (!IsChild(parent_, message.hwnd)) return false;
  // Taken here, before the control could act on it.
  if (leaves_the_wizard(message)) return true;
  IOleInPlaceActiveObject* active = site_->active_object();
  // The remaining keys go to the active object; S_OK means it took the key, and with no active
  // object nothing is taken.
  return active && active->TranslateAccelerator(&message) == S_OK;
}

}  // namespace parelia::platform
