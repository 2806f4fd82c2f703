// The inside of the window module: GTK's start-up, its user interface and
// main window behind the module's interface.
#include <gtk/gtk.h>

#include "platform/linux/gtk_main_window.h"
#include "platform/linux/gtk_ui.h"
#include "platform/linux/window_module.h"

namespace parelia::platform {
namespace {

class GtkWindowModule final : public WindowModule {
 public:
  bool open_display(int* argc, char*** argv) override { return gtk_init_check(argc, argv); }
  UserInterface& ui() override {
    if (!ui_) ui_ = std::make_unique<GtkUi>();
    return *ui_;
  }
  std::unique_ptr<MainWindow> make_main_window() override {
    auto window = std::make_unique<GtkMainWindow>();
    if (ui_) ui_->set_parent(window->gtk_window());
    return window;
  }
  void forget_main_window() override {
    if (ui_) ui_->set_parent(nullptr);
  }

 private:
  std::unique_ptr<GtkUi> ui_;
};

}  // namespace
}  // namespace parelia::platform

extern "C" __attribute__((visibility("default"))) parelia::platform::WindowModule* parelia_window_module() {
  return new parelia::platform::GtkWindowModule();
}
