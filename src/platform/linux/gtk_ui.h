// The user interface on a GTK desktop: modal message dialogs, the Yes/No
// question with the buttons "Áno" and "Nie", and the status window. Button
// captions and the default title come through the language texts.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/ui.h"

namespace parelia::platform {

class GtkUi : public UserInterface {
 public:
  GtkUi();
  ~GtkUi() override;

  // The window that dialogs and the status window are centred over.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  bool has_display() override { return true; }
  void message_box(const std::string& caption, const std::string& text, MessageKind kind) override;
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override;
  void hide_status() override;
  void set_application_title(const std::string& title) override;

  // Paints everything pending at once.
  static void flush_painting();

 private:
  int run_dialog(GtkWidget* dialog);

  GtkWindow* parent_ = nullptr;
  GtkWidget* status_window_ = nullptr;
  GtkWidget* status_label_ = nullptr;
  std::string title_;
};

}  // namespace parelia::platform
