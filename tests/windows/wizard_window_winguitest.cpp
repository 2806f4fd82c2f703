// The wizard's windows on Windows, in this process on a real desktop (Wine
// on a virtual X display): the main window with its browser, status bar and
// progress bar, the message boxes and questions with their button texts, the
// status window, and a close request while a script runs. Boxes are answered
// from a second thread, as a user would press their buttons.
#include <windows.h>
#include <commctrl.h>
#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/entry.h"
#include "engine/engine_host.h"
#include "engine/script_engine.h"
#include "lib/message_wait.h"
#include "lib/tbs_core_polyglot.h"
#include "platform/windows/win_dpi.h"
#include "platform/windows/win_text.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_files.h"
#include "platform/windows/windows_main_window.h"
#include "platform/windows/windows_ui.h"
#include "support/fake_process.h"
#include "support/fake_sql.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "wizard/wizard_page_builder.h"

namespace parelia {
namespace {

using namespace std::chrono_literals;
using platform::MessageKind;
using platform::WindowsClock;
using platform::WindowsMainWindow;
using platform::WindowsUi;
using platform::win::widen;

struct RecordedEvents : platform::MainWindowEvents {
  bool allow_close = false;
  int close_requests = 0;
  int help_requests = 0;
  bool cancel = false;
  struct Navigation {
    std::string url, post_data;
  };
  std::vector<Navigation> navigations;

  bool on_close_request() override {
    ++close_requests;
    return allow_close;
  }
  void on_help_request() override { ++help_requests; }
  void on_before_navigate(const std::string& url, const std::string& post_data, bool& cancel_it) override {
    navigations.push_back({url, post_data});
    cancel_it = cancel;
  }
};

std::unique_ptr<WindowsMainWindow> make_window(WindowsClock& clock) {
  std::string problem;
  auto window = WindowsMainWindow::create(clock, problem);
  EXPECT_NE(window, nullptr) << problem;
  return window;
}

std::wstring class_of(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring text_of(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The child of `parent` of class `name` (a direct child), or null.
HWND child_of_class(HWND parent, const wchar_t* name) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (class_of(child) == name) return child;
  return nullptr;
}

// A child's place in its parent's client area.
RECT place_in_parent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// `inner` lies in the middle of `outer`, to a pixel.
void expect_centred(const RECT& inner, const RECT& outer) {
  EXPECT_LE(std::abs((inner.left + inner.right) - (outer.left + outer.right)), 2);
  EXPECT_LE(std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)), 2);
}

// What a user sees of a message box, and the button they press.
struct BoxSeen {
  bool found = false;
  std::wstring text;
  std::wstring ok, yes, no;
  HWND owner = nullptr;
};

std::wstring button_text(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  return button ? text_of(button) : std::wstring();
}

// Waits (at most 10 s, or until `give_up` is set) for the box titled
// `title` and presses `button`.
std::future<BoxSeen> answer_box(std::wstring title, int button, const std::atomic<bool>* give_up = nullptr) {
  return std::async(std::launch::async, [title, button, give_up] {
    BoxSeen seen;
    const auto end = std::chrono::steady_clock::now() + 10s;
    HWND box = nullptr;
    while (!box && std::chrono::steady_clock::now() < end && !(give_up && *give_up)) {
      box = FindWindowW(L"#32770", title.c_str());
      if (!box || !IsWindowVisible(box)) {
        box = nullptr;
        std::this_thread::sleep_for(20ms);
      }
    }
    if (!box) return seen;
    std::this_thread::sleep_for(100ms);  // the texts are set as the box is activated
    seen.found = true;
    seen.text = text_of(GetDlgItem(box, 0xFFFF));
    seen.ok = button_text(box, IDOK);
    seen.yes = button_text(box, IDYES);
    seen.no = button_text(box, IDNO);
    seen.owner = GetWindow(box, GW_OWNER);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    return seen;
  });
}

TEST(WindowsMainWindow, HasTheCaptionSizeStatusBarProgressBarAndBrowserOfTheWizard) {
  WindowsClock clock;
  auto window = make_window(clock);
  ASSERT_NE(window, nullptr);
  HWND handle = window->handle();
  EXPECT_EQ(text_of(handle), L"Inštalátor");
  window->set_caption("Skúška ver.:10");
  window->show();
  EXPECT_EQ(text_of(handle), L"Skúška ver.:10");
  EXPECT_TRUE(IsWindowVisible(handle));

  const unsigned dpi = platform::win::dpi_of(handle);
  const auto px = [dpi](int pixels) { return platform::win::scaled(pixels, dpi); };
  RECT client{};
  GetClientRect(handle, &client);
  EXPECT_EQ(client.right, px(524));
  EXPECT_EQ(client.bottom, px(378));

  // A fixed dialog border: neither resized nor maximised; minimise until a help button comes.
  const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  HWND status_bar = child_of_class(handle, STATUSCLASSNAMEW);
  HWND progress_bar = child_of_class(handle, PROGRESS_CLASSW);
  ASSERT_NE(status_bar, nullptr);
  ASSERT_NE(progress_bar, nullptr);
  const RECT status = place_in_parent(status_bar);
  EXPECT_EQ(status.top, px(359));
  EXPECT_EQ(status.bottom, px(378));
  EXPECT_EQ(status.right - status.left, px(524));
  const RECT progress = place_in_parent(progress_bar);
  EXPECT_EQ(progress.top, px(362));
  EXPECT_EQ(progress.bottom - progress.top, px(15));

  // The browser control's own window fills the rest.
  HWND browser = nullptr;
  for (HWND child = GetWindow(handle, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (child != status_bar && child != progress_bar) browser = child;
  ASSERT_NE(browser, nullptr);
  const RECT browser_place = place_in_parent(browser);
  EXPECT_EQ(browser_place.top, 0);
  EXPECT_EQ(browser_place.bottom, px(359));
  EXPECT_EQ(browser_place.right, px(524));

  // The window's keyboard goes on to the page.
  SetFocus(handle);
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == browser || IsChild(browser, focus)) << platform::win::narrow(class_of(focus));

  for (const auto& [given, shown] : std::vector<std::pair<int, int>>{{42, 42}, {150, 100}, {-5, 0}, {100, 100}}) {
    window->set_progress(given);
    EXPECT_EQ(SendMessageW(progress_bar, PBM_GETPOS, 0, 0), shown) << given;
  }

  // Centred on the desktop.
  RECT frame{}, area{};
  GetWindowRect(handle, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  expect_centred(frame, area);
}

// A main window shown on the desktop, reporting to recorded events.
class ShownMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = make_window(clock);
    ASSERT_NE(window, nullptr);
    window->set_events(&events);
    window->show();
  }

  WindowsClock clock;
  std::unique_ptr<WindowsMainWindow> window;
  RecordedEvents events;
};

using WindowsMainWindowEvents = ShownMainWindow;
using WindowsBrowserEvents = ShownMainWindow;

TEST_F(WindowsMainWindowEvents, HelpButtonOpensHelpAndCloseRequestAsksTheLogic) {
  HWND handle = window->handle();

  window->set_help_button(true);
  EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  EXPECT_FALSE(GetWindowLongPtrW(handle, GWL_STYLE) & WS_MINIMIZEBOX);
  RECT client{};
  GetClientRect(handle, &client);
  EXPECT_EQ(client.bottom, platform::win::scaled(378, platform::win::dpi_of(handle)));
  // The title bar's help button sends the context-help command.
  SendMessageW(handle, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
  EXPECT_EQ(events.help_requests, 1);

  // The close button: the logic says no, the window stays.
  SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(events.close_requests, 1);
  EXPECT_TRUE(IsWindowVisible(handle));

  // Tasks for later run from the message loop, in order, once it runs.
  std::vector<int> done;
  window->run_when_idle([&] { done.push_back(1); });
  window->run_when_idle([&] {
    done.push_back(2);
    events.allow_close = true;
    PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_TRUE(done.empty());
  window->run_until_closed();  // returns once the close was allowed
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
  EXPECT_EQ(events.close_requests, 2);
  EXPECT_FALSE(IsWindowVisible(handle));
}

// The sink the window gave the control for its events, found as any
// client of the control would find it.
IDispatch* events_sink(IWebBrowser2* control) {
  IConnectionPointContainer* container = nullptr;
  IConnectionPoint* point = nullptr;
  IEnumConnections* connections = nullptr;
  CONNECTDATA connection{};
  IDispatch* sink = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) &&
      SUCCEEDED(container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), &point)) &&
      SUCCEEDED(point->EnumConnections(&connections)) && connections->Next(1, &connection, nullptr) == S_OK) {
    connection.pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink));
    connection.pUnk->Release();
  }
  if (connections) connections->Release();
  if (point) point->Release();
  if (container) container->Release();
  return sink;
}

// Fires BeforeNavigate2 as the control does: every argument through a
// reference, the body as a byte array behind two variant references.
bool fire_before_navigate(IDispatch* sink, const std::wstring& url, const std::string& body) {
  BSTR url_text = SysAllocString(url.c_str());
  VARIANT url_value, flags, frame, body_value, body_ref, headers, arguments[7];
  VariantInit(&url_value);
  V_VT(&url_value) = VT_BSTR;
  V_BSTR(&url_value) = url_text;
  VariantInit(&flags);
  VariantInit(&frame);
  VariantInit(&headers);
  VariantInit(&body_value);
  if (!body.empty()) {
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(body.size()));
    std::copy(body.begin(), body.end(), static_cast<char*>(bytes->pvData));
    V_VT(&body_value) = VT_ARRAY | VT_UI1;
    V_ARRAY(&body_value) = bytes;
  }
  V_VT(&body_ref) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&body_ref) = &body_value;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // In reverse: Cancel, Headers, PostData, TargetFrameName, Flags, URL, pDisp.
  V_VT(&arguments[0]) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&arguments[0]) = &cancel;
  VARIANT* by_reference[] = {&headers, &body_ref, &frame, &flags, &url_value};
  for (int i = 0; i < 5; ++i) {
    V_VT(&arguments[i + 1]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&arguments[i + 1]) = by_reference[i];
  }
  V_VT(&arguments[6]) = VT_DISPATCH;
  V_DISPATCH(&arguments[6]) = nullptr;
  DISPPARAMS params{arguments, nullptr, 7, 0};
  sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  VariantClear(&url_value);
  VariantClear(&body_value);
  return cancel == VARIANT_TRUE;
}

TEST_F(WindowsBrowserEvents, EveryNavigationReachesTheHandlerWithItsAddressAndBody) {
  testing::TempDir dir;
  dir.write("instalr.lk~1", "<HTML><BODY>Vitajte</BODY></HTML>\r\n");
  const std::string page = platform::win::narrow(platform::win::display_path(dir / "instalr.lk~1"));

  // The control may report a navigation before Navigate2 returns (Windows)
  // or from the message loop just after (Wine).
  const auto pump_until = [&](std::size_t count) {
    for (int i = 0; i < 500 && events.navigations.size() < count; ++i) clock.process_pending();
  };
  window->load_page(page);
  pump_until(1);
  ASSERT_EQ(events.navigations.size(), 1u);
  EXPECT_EQ(events.navigations[0].url, page);
  EXPECT_EQ(events.navigations[0].post_data, "");

  // A page button's form as the control posts it: Windows-1250 bytes and
  // escapes as they are, a NUL byte included.
  const std::string body = std::string("action=Pokra%E8uj&typ=1&cesta_i=C%3A%5C\x9A") + '\0' + "+x";
  events.cancel = true;
  ASSERT_TRUE(window->browser().navigate("http://i2/", body));
  pump_until(2);
  ASSERT_EQ(events.navigations.size(), 2u);
  EXPECT_EQ(events.navigations[1].url, "http://i2/");
  // Wine 8 hands over an array of the body's length that holds the bytes of
  // the array's own descriptor instead of the body (its ieframe copies from
  // the wrong pointer): only the length is the control's here. The bytes
  // are checked below on the event as Windows raises it.
  EXPECT_EQ(events.navigations[1].post_data.size(), body.size());

  // The cancelled navigation did not happen: the page stays.
  for (int i = 0; i < 20; ++i) clock.process_pending();
  BSTR location = nullptr;
  ASSERT_EQ(window->browser().control()->get_LocationURL(&location), S_OK);
  const std::string shown = location ? platform::win::narrow(location, SysStringLen(location)) : "";
  SysFreeString(location);
  EXPECT_EQ(shown.find("http://i2"), std::string::npos) << shown;
  EXPECT_NE(shown.find("instalr.lk~1"), std::string::npos) << shown;

  // The event as the control raises it: address and body reach the handler
  // unchanged, and its answer is the event's Cancel flag.
  IDispatch* sink = events_sink(window->browser().control());
  ASSERT_NE(sink, nullptr);
  struct Case {
    std::wstring url;
    std::string body;
    bool cancel;
  };
  for (const Case& c : {Case{L"http://i4/", body, true}, Case{L"file:///C:/Temp/instalo.lk~3", "", false},
                        Case{L"http://i3/?action=Sp%E4\u0165", "a=%C8", false}}) {
    events.navigations.clear();
    events.cancel = c.cancel;
    EXPECT_EQ(fire_before_navigate(sink, c.url, c.body), c.cancel);
    ASSERT_EQ(events.navigations.size(), 1u);
    EXPECT_EQ(events.navigations[0].url, platform::win::narrow(c.url));
    EXPECT_EQ(events.navigations[0].post_data, c.body);
  }

  // The container's answer when the control asks how to read the pages:
  // in Windows-1250, whatever the system's code page.
  VARIANT charset;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(sink->Invoke(DISPID_AMBIENT_CHARSET, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &charset, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(V_VT(&charset), VT_BSTR);
  EXPECT_EQ(std::wstring(V_BSTR(&charset)), L"windows-1250");
  VariantClear(&charset);

  // A page never opens a window of its own: NewWindow3 and NewWindow2 are cancelled.
  for (const auto& [id, count, cancel_at] : std::vector<std::tuple<DISPID, UINT, UINT>>{
           {DISPID_NEWWINDOW3, 5, 3}, {DISPID_NEWWINDOW2, 2, 0}}) {
    VARIANT arguments[5];
    for (auto& argument : arguments) VariantInit(&argument);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    V_VT(&arguments[cancel_at]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&arguments[cancel_at]) = &cancel;
    DISPPARAMS params{arguments, nullptr, count, 0};
    sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    EXPECT_EQ(cancel, VARIANT_TRUE) << id;
  }
  sink->Release();
}

// The boxes and the status window of a main window not shown yet.
class WindowsUiOfTheMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = make_window(clock);
    ASSERT_NE(window, nullptr);
    ui = WindowsUi::create();
    ASSERT_NE(ui, nullptr);
    ui->set_owner(window->handle());
  }

  WindowsClock clock;
  std::unique_ptr<WindowsMainWindow> window;
  std::unique_ptr<WindowsUi> ui;
};

TEST_F(WindowsUiOfTheMainWindow, MessageBoxesAndQuestionsCarryTheSystemsButtonTextsAndBelongToTheMainWindow) {

  // Before the main window is shown a box stands alone, above everything.
  auto seen = answer_box(L"Inštalátor", IDOK);
  ui->message_box("", "Nebolo možné načítať inicializčné parametre. Program sa nespustí.", MessageKind::plain);
  BoxSeen box = seen.get();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, L"Nebolo možné načítať inicializčné parametre. Program sa nespustí.");
  EXPECT_EQ(box.ok, L"OK");
  EXPECT_EQ(box.owner, nullptr);

  window->show();
  ui->set_application_title("Parelia");
  struct Case {
    std::wstring title;
    int press;
    bool answer;
  };
  for (const Case& c : {Case{L"CHYBA", IDNO, false}, Case{L"Parelia", IDYES, true}}) {
    auto question = answer_box(c.title, c.press);
    const bool answer = ui->ask_yes_no(c.title == L"Parelia" ? "" : "CHYBA", "Súbor chýba. Mám pokračovať?");
    BoxSeen asked = question.get();
    ASSERT_TRUE(asked.found);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(asked.yes, L"Áno");
    EXPECT_EQ(asked.no, L"Nie");
    EXPECT_EQ(asked.ok, L"");
    EXPECT_EQ(asked.text, L"Súbor chýba. Mám pokračovať?");
    EXPECT_EQ(asked.owner, window->handle());  // modal to the main window
  }
  auto information = answer_box(L"Informácia", IDOK);
  ui->message_box("Informácia", "Hotovo.", MessageKind::information);
  EXPECT_EQ(information.get().owner, window->handle());
}

TEST(WindowsUi, ALanguageFileRenamesTheTitleAndTheButtons) {
  testing::TempDir dir;
  dir.write("Language/English.lng",
            "[ResourceStrings]\r\n1001_OK='Fine'\r\n1002_Yes='Yes'\r\n1003_No='No'\r\n1004_Title='Installer'\r\n");
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(platform::win::display_path(dir / "").c_str()));
  platform::WindowsFileSystem files;
  auto polyglot = std::make_unique<TbsCorePolyglot>(files);
  SetCurrentDirectoryW(previous);
  auto ui = WindowsUi::create();
  ASSERT_NE(ui, nullptr);

  auto question = answer_box(L"Installer", IDYES);
  EXPECT_TRUE(ui->ask_yes_no("", "Continue?"));
  BoxSeen asked = question.get();
  EXPECT_EQ(asked.yes, L"Yes");
  EXPECT_EQ(asked.no, L"No");
  auto message = answer_box(L"Installer", IDOK);
  ui->message_box("", "Done.", MessageKind::plain);
  EXPECT_EQ(message.get().ok, L"Fine");
}

TEST_F(WindowsUiOfTheMainWindow, StatusWindowShowsOneLineAboveTheMainWindowUntilHidden) {
  ui->hide_status();  // never shown: harmless
  HWND status = ui->status_window();
  EXPECT_FALSE(IsWindowVisible(status));

  window->show();
  ui->show_status("Inštalačný modul", "Inicializuje sa modul");
  ui->show_status("Obnova databázy", "Obnovuje sa databáza BDS");  // the same window, new texts
  EXPECT_TRUE(IsWindowVisible(status));
  EXPECT_EQ(text_of(status), L"Obnova databázy");
  EXPECT_EQ(text_of(GetWindow(status, GW_CHILD)), L"Obnovuje sa databáza BDS");
  EXPECT_TRUE(GetWindowLongPtrW(status, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongPtrW(status, GWL_STYLE) & WS_SYSMENU);  // a caption without buttons
  const unsigned dpi = platform::win::dpi_of(status);
  RECT frame{}, main_frame{};
  GetWindowRect(status, &frame);
  GetWindowRect(window->handle(), &main_frame);
  EXPECT_EQ(frame.right - frame.left, platform::win::scaled(333, dpi));
  EXPECT_EQ(frame.bottom - frame.top, platform::win::scaled(70, dpi));
  expect_centred(frame, main_frame);

  SendMessageW(status, WM_CLOSE, 0, 0);  // a user cannot close it
  EXPECT_TRUE(IsWindowVisible(status));
  ui->hide_status();
  EXPECT_FALSE(IsWindowVisible(status));
}

// What the run saw; the engine goes with the main window.
struct RunSeen {
  bool ran = false;
  bool open_during_run = false;
  bool asked_during_run = true;
};

// A script run on the real window: it asks for the close meanwhile, pumps
// messages as the engine does, and ends on the page `last_page`.
class SlowEngine : public ScriptEngine {
 public:
  SlowEngine(EngineHost& host, platform::Clock& clock, HWND window, std::uint8_t last_page, RunSeen& seen)
      : host_(host), clock_(clock), window_(window), last_page_(last_page), seen_(seen) {}

  bool Instaluj(const std::string&, bool) override {
    host_.run_begins();
    host_.Nastav_Okno(5);
    PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close button
    wait_with_messages(clock_, 500);
    seen_.ran = true;
    seen_.open_during_run = IsWindowVisible(window_);
    seen_.asked_during_run = FindWindowW(L"#32770", L"Ukončenie aplikácie") != nullptr;
    host_.Nastav_Okno(last_page_);
    host_.run_ends();
    return last_page_ == 7;
  }

 private:
  EngineHost& host_;
  platform::Clock& clock_;
  HWND window_;
  std::uint8_t last_page_;
  RunSeen& seen_;
};

TEST(WindowsWizard, CloseRequestDuringARunIsAnsweredWhenTheRunEnds) {
  struct Case {
    std::uint8_t last_page;
    bool asks;
    int status;
  };
  for (const Case& c : {Case{6, true, kExitRunFailed}, Case{7, false, kExitSuccess}}) {
    SCOPED_TRACE(c.last_page);
    testing::TempDir dir;
    dir.write("tmp/.keep", "");
    dir.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Skuska\r\n[INSTAL_1]\r\n");
    testing::TestFiles files{dir / "tmp/"};
    testing::FakeProcess process;
    process.program = dir / "prog/instalator";
    WindowsClock clock;
    auto ui = WindowsUi::create();
    ASSERT_NE(ui, nullptr);
    InstallerState state;
    testing::FakeSql sql;
    SystemConfig config{state, files, *ui};
    TBKD_frm bkd{*ui, sql, config, files};
    WizardPageBuilder pages(state, files);
    WindowsMainWindow* shown = nullptr;
    HWND shown_handle = nullptr;
    SlowEngine* engine = nullptr;
    RunSeen seen;
    Services services{files, process, *ui, clock, [&]() -> std::unique_ptr<platform::MainWindow> {
                        auto window = make_window(clock);
                        shown = window.get();
                        shown_handle = window->handle();
                        ui->set_owner(window->handle());
                        // The run starts once the wizard is shown, as "Vykonaj" starts it.
                        window->run_when_idle([&] { engine->Instaluj("", false); });
                        return window;
                      }};
    MainWindowParts parts;
    parts.pages = &pages;
    parts.make_engine = [&](EngineHost& host) -> std::unique_ptr<ScriptEngine> {
      auto made = std::make_unique<SlowEngine>(host, clock, shown->handle(), c.last_page, seen);
      engine = made.get();
      return made;
    };

    std::atomic<bool> ended{false};
    auto question = answer_box(L"Ukončenie aplikácie", IDYES, &ended);
    EXPECT_EQ(run_installer(state, services, config, bkd, parts), c.status);
    ended = true;
    EXPECT_TRUE(seen.ran);
    EXPECT_TRUE(seen.open_during_run);
    EXPECT_FALSE(seen.asked_during_run);
    const BoxSeen asked = question.get();
    EXPECT_EQ(asked.found, c.asks);
    if (c.asks) {
      EXPECT_EQ(asked.text, L"Naozaj chcete ukončiť aplikáciu?");
      EXPECT_EQ(asked.yes, L"Áno");
      EXPECT_EQ(asked.owner, shown_handle);  // modal to the main window
    }
  }
}

}  // namespace
}  // namespace parelia
