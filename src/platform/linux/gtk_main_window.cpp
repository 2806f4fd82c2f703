/*
 * The GTK main window: the constructor builds the widget tree, create_browser sets up the WebKit
 * view, and static callbacks cast their gpointer back to the window and forward delete, help,
 * navigation and captured form submissions to the events_ hook. When no hook is set, navigation
 * goes ahead, help does nothing and closing is not asked about. Closing always ends in close_now,
 * which hides the window and quits the loop run by run_until_closed. The widgets live until the
 * destructor.
 */
#include "platform/linux/gtk_main_window.h"

#include <cstdio>
#include <memory>

#include "lib/tbs_core_polyglot.h"
#include "platform/linux/form_capture_script.h"
#include "platform/linux/gtk_ui.h"
#include "platform/linux/page_network_filter.h"

namespace parelia::platform {

GtkMainWindow::GtkMainWindow() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, "Inštalátor");
  gtk_window_set_resizable(w, FALSE);  // a fixed dialog border
  gtk_window_set_position(w, GTK_WIN_POS_CENTER);

  // The title bar: system menu, minimise and close, and room for the help button.
  header_ = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header_), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header_), "menu:minimize,close");
  gtk_header_bar_set_title(GTK_HEADER_BAR(header_), "Inštalátor");
  help_button_ = gtk_button_new_with_label("?");
  gtk_widget_set_tooltip_text(help_button_, ui_text(UiText::help).c_str());
  g_signal_connect(help_button_, "clicked", G_CALLBACK(on_help_clicked), this);
  gtk_header_bar_pack_end(GTK_HEADER_BAR(header_), help_button_);
  // Keeps show_all in show() from revealing the button, so set_help_button alone decides whether
  // it appears.
  gtk_widget_set_no_show_all(help_button_, TRUE);
  gtk_window_set_titlebar(w, header_);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  web_view_ = create_browser();
  // A fixed request, so the page area keeps its size in the non-resizable window.
  gtk_widget_set_size_request(GTK_WIDGET(web_view_), 524, 359);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(web_view_), TRUE, TRUE, 0);

  // The progress bar lies over the status bar, centred vertically, rather than taking a row of its
  // own.
  GtkWidget* bottom = gtk_overlay_new();
  status_bar_ = gtk_statusbar_new();
  gtk_widget_set_size_request(status_bar_, 524, 19);
  gtk_container_add(GTK_CONTAINER(bottom), status_bar_);
  progress_bar_ = gtk_progress_bar_new();
  gtk_widget_set_valign(progress_bar_, GTK_ALIGN_CENTER);
  gtk_overlay_add_overlay(GTK_OVERLAY(bottom), progress_bar_);
  gtk_box_pack_start(GTK_BOX(box), bottom, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  loop_ = g_main_loop_new(nullptr, FALSE);
}

WebKitWebView* GtkMainWindow::create_browser() {
  // Form submissions are captured inside the page (the navigation signal
  // does not carry a body) and arrive as script messages.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string source = form_capture_script();
  // Injected at document start into every frame, so the submit listener is in place before any
  // form on the page can be submitted.
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The detailed signal name must match the handler name registered below and the name the script
  // posts to, or no message arrives.
  g_signal_connect(content, (std::string("script-message-received::") + kFormCaptureChannel).c_str(),
                   G_CALLBACK(on_form_submitted), this);
  webkit_user_content_manager_register_script_message_handler(content, kFormCaptureChannel);
  // Without the rules the pages still work (every value on them is
  // escaped); the terminal hears of it.
  if (!block_network_loads(content))
    std::fputs("instalator: stránkam sprievodcu sa nepodarilo zakázať prístup na sieť\n", stderr);

  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Matches the code page the script encodes forms in, so pages without a declared charset are
  // read in the same one.
  webkit_settings_set_default_charset(settings, "windows-1250");
  // Small static pages: drawn without the compositor, also on a virtual display.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Pages may not open windows of their own.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  return view;
}

gboolean GtkMainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer self) {
  // Responses are left to WebKit's default handling by returning FALSE; only navigation and
  // new-window requests reach the hook.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* me = static_cast<GtkMainWindow*>(self);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  bool cancel = false;
  // A missing request or address is passed as an empty string; the hook may set cancel to stop the
  // navigation.
  if (me->events_) me->events_->on_before_navigate(uri ? uri : "", "", cancel);
  // A page never opens a window of its own, whatever the hook says.
  if (cancel || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    webkit_policy_decision_ignore(decision);
  else
    webkit_policy_decision_use(decision);
  // TRUE tells WebKit the decision has been made here.
  return TRUE;
}

// Returning null creates no new view, so a request for a new window opens nothing.
GtkWidget* GtkMainWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void GtkMainWindow::on_form_submitted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* me = static_cast<GtkMainWindow*>(self);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  const std::string message = text ? text : "";
  g_free(text);
  // The address ends at the first line feed. For example "next.htm\na=1" gives the address
  // "next.htm" and the body "a=1", while a get message "next.htm?a=1\n" gives an empty body. A
  // message without a line feed is dropped.
  const std::size_t line_end = message.find('\n');
  if (line_end == std::string::npos) return;
  if (me->events_) me->events_->on_form_submitted(message.substr(0, line_end), message.substr(line_end + 1));
}

void GtkMainWindow::run_when_idle(std::function<void()> task) {
  // A task still waiting when the window is gone is dropped.
  std::weak_ptr<bool> alive = alive_;
  // The task is copied to the heap because the idle source outlives this call; the callback takes
  // ownership and frees it after its single run.
  auto* pending = new std::function<void()>([alive, task = std::move(task)] {
    // The lock fails once the destructor has destroyed alive_, so a task queued before then does
    // not touch the destroyed window.
    if (alive.lock()) task();
  });
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(data));
        (*run)();
        // Removing the source makes every task run exactly once.
        return G_SOURCE_REMOVE;
      },
      pending, nullptr);
}

GtkMainWindow::~GtkMainWindow() {
  if (window_) gtk_widget_destroy(window_);
  g_main_loop_unref(loop_);
}

gboolean GtkMainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* me = static_cast<GtkMainWindow*>(self);
  // TRUE always stops GTK's default destruction; the window is only hidden here and destroyed in
  // the destructor.
  if (me->events_ && !me->events_->on_close_request()) return TRUE;  // stays open
  me->close_now();
  return TRUE;
}

void GtkMainWindow::on_help_clicked(GtkButton*, gpointer self) {
  auto* me = static_cast<GtkMainWindow*>(self);
  if (me->events_) me->events_->on_help_request();
}

void GtkMainWindow::set_caption(const std::string& caption) {
  gtk_window_set_title(GTK_WINDOW(window_), caption.c_str());
  gtk_header_bar_set_title(GTK_HEADER_BAR(header_), caption.c_str());
}

void GtkMainWindow::set_help_button(bool present) {
  gtk_widget_set_visible(help_button_, present);
}

void GtkMainWindow::show() {
  gtk_widget_show_all(window_);
  GtkUi::flush_painting();
}

void GtkMainWindow::bring_to_front() {
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkMainWindow::repaint() {
  gtk_widget_queue_draw(window_);
  GtkUi::flush_painting();
}

void GtkMainWindow::load_page(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri) {
    webkit_web_view_load_uri(web_view_, uri);
    g_free(uri);
  }
}

void GtkMainWindow::set_progress(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // Out-of-range values are clamped first: 150 becomes 100 (fraction 1.0) and -5 becomes 0.
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_bar_), percent / 100.0);
}

void GtkMainWindow::run_until_closed() {
  // Once close_now has run, nothing would quit a newly started loop, so it is not entered.
  if (!closed_) g_main_loop_run(loop_);
}

void GtkMainWindow::close() {
  // Goes through the same path as the title bar's close button, so the hook can still refuse.
  on_delete(window_, nullptr, this);
}

void GtkMainWindow::close_now() {
  closed_ = true;
  gtk_widget_hide(window_);
  // Quitting only a running loop; a close before run_until_closed is caught by closed_ instead.
  if (g_main_loop_is_running(loop_)) g_main_loop_quit(loop_);
}

}  // namespace parelia::platform
