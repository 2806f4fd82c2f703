// The main window on GTK: a fixed-size window with the embedded WebKit
// browser, a status bar and a progress bar, and a help button in its title
// bar when the definition file names a help document.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/window.h"

namespace parelia::platform {

class GtkMainWindow : public MainWindow {
 public:
  GtkMainWindow();
  ~GtkMainWindow() override;

  GtkWindow* gtk_window() { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() { return web_view_; }

  void set_events(MainWindowEvents* events) override { events_ = events; }
  void set_caption(const std::string& caption) override;
  void set_help_button(bool present) override;
  void show() override;
  void bring_to_front() override;
  void repaint() override;
  void load_page(const std::string& path) override;
  void set_progress(int percent) override;
  void run_when_idle(std::function<void()> task) override;
  void run_until_closed() override;
  void close() override;
  void close_now() override;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_help_clicked(GtkButton*, gpointer self);
  // The browser: every navigation goes to the before-navigate hook, and the
  // forms of its pages are captured and sent there with their bodies.
  WebKitWebView* create_browser();
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void on_form_submitted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  MainWindowEvents* events_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWidget* header_ = nullptr;
  GtkWidget* help_button_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  GtkWidget* status_bar_ = nullptr;
  GtkWidget* progress_bar_ = nullptr;
  GMainLoop* loop_ = nullptr;
  bool closed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace parelia::platform
