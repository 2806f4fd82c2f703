/*
 * Provides the GTK dialogs and status window behind the user-interface interface. The window set
 * with set_parent decides where dialogs and the status window appear: over it once it is visible,
 * otherwise centred on the screen. Both kinds of message dialog go through run_dialog. The status
 * window is created once in the constructor and only shown and hidden afterwards. Each visible
 * change ends with flush_painting, so the screen is brought up to date even when the caller goes
 * on working without returning to the main loop.
 */
#include "platform/linux/gtk_ui.h"

#include "lib/tbs_core_polyglot.h"

namespace parelia::platform {
namespace {

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::information: return GTK_MESSAGE_INFO;
    case MessageKind::warning: return GTK_MESSAGE_WARNING;
    case MessageKind::error: return GTK_MESSAGE_ERROR;
    // Plain messages fall through to a dialog without an icon.
    case MessageKind::plain: break;
  }
  return GTK_MESSAGE_OTHER;
}

}  // namespace

GtkUi::GtkUi() : title_(ui_text(UiText::default_title)) {
  status_window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(status_window_);
  gtk_window_set_keep_above(w, TRUE);
  gtk_window_set_deletable(w, FALSE);  // a caption bar without buttons
  gtk_window_set_resizable(w, FALSE);
  gtk_window_set_skip_taskbar_hint(w, TRUE);
  gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_widget_set_size_request(status_window_, 333, 70);
  status_label_ = gtk_label_new("");
  gtk_widget_set_halign(status_label_, GTK_ALIGN_START);
  gtk_widget_set_valign(status_label_, GTK_ALIGN_START);
  gtk_widget_set_margin_start(status_label_, 6);
  gtk_widget_set_margin_top(status_label_, 6);
  gtk_container_add(GTK_CONTAINER(status_window_), status_label_);
  // The user cannot close it; only the program hides it.
  g_signal_connect(status_window_, "delete-event", G_CALLBACK(gtk_true), nullptr);
}

GtkUi::~GtkUi() {
  if (status_window_) gtk_widget_destroy(status_window_);
}

void GtkUi::flush_painting() {
  // Bounded to 200 iterations so a steady stream of events cannot keep the caller here; the
  // display flush then sends what was drawn.
  for (int i = 0; i < 200 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  gdk_display_flush(gdk_display_get_default());
}

int GtkUi::run_dialog(GtkWidget* dialog) {
  // Centred over the main window once it is shown; on the screen before.
  const bool over_parent = parent_ && gtk_widget_get_visible(GTK_WIDGET(parent_));
  // A hidden parent is not used, since centring over an unmapped window would place the dialog
  // badly.
  gtk_window_set_transient_for(GTK_WINDOW(dialog), over_parent ? parent_ : nullptr);
  gtk_window_set_position(GTK_WINDOW(dialog), over_parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  // Blocks in a nested loop until a button is pressed or the dialog is closed; the dialog is
  // destroyed here, so callers only see the response.
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  flush_painting();
  return response;
}

void GtkUi::message_box(const std::string& caption, const std::string& text, MessageKind kind) {
  GtkWidget* dialog = gtk_message_dialog_new(parent_, GTK_DIALOG_MODAL, message_type(kind), GTK_BUTTONS_NONE,
                                             "%s", text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), ui_text(UiText::ok).c_str(), GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // An empty caption falls back to the application title.
  gtk_window_set_title(GTK_WINDOW(dialog), (caption.empty() ? title_ : caption).c_str());
  run_dialog(dialog);
}

bool GtkUi::ask_yes_no(const std::string& caption, const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(parent_, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                             "%s", text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), ui_text(UiText::yes).c_str(), GTK_RESPONSE_YES);
  gtk_dialog_add_button(GTK_DIALOG(dialog), ui_text(UiText::no).c_str(), GTK_RESPONSE_NO);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  gtk_window_set_title(GTK_WINDOW(dialog), (caption.empty() ? title_ : caption).c_str());
  // Any response other than Yes, including closing the dialog, counts as no.
  return run_dialog(dialog) == GTK_RESPONSE_YES;
}

void GtkUi::show_status(const std::string& caption, const std::string& text) {
  GtkWindow* w = GTK_WINDOW(status_window_);
  gtk_window_set_title(w, caption.c_str());
  gtk_label_set_text(GTK_LABEL(status_label_), text.c_str());
  // Brought back to its base size each time, so it does not keep the size a longer earlier text
  // gave it.
  gtk_window_resize(w, 333, 70);
  if (parent_ && gtk_widget_get_visible(GTK_WIDGET(parent_))) {
    gtk_window_set_transient_for(w, parent_);
    gtk_window_set_position(w, GTK_WIN_POS_CENTER_ON_PARENT);
  } else {
    gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  }
  gtk_widget_show_all(status_window_);
  flush_painting();
}

void GtkUi::hide_status() {
  gtk_widget_hide(status_window_);
  flush_painting();
}

void GtkUi::set_application_title(const std::string& title) {
  // An empty title restores the default one, which the dialogs then use whenever their caption is
  // empty.
  title_ = title.empty() ? ui_text(UiText::default_title) : title;
  g_set_application_name(title_.c_str());
}

}  // namespace parelia::platform
