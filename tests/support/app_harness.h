// Everything the main window needs, built from doubles around a temporary
// folder: the program lives in <dir>/prog/, the temporary folder is <dir>/tmp/.
#pragma once

#include <memory>
#include <string>

#include "app/entry.h"
#include "app/hlavne_okno.h"
#include "support/core_doubles.h"
#include "support/fake_process.h"
#include "support/fake_sql.h"
#include "support/fake_ui.h"
#include "support/fake_window.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace parelia::testing {

struct AppHarness : CoreDoubles {
  FakeWindow::Record window;
  // Runs inside the window's message loop; by default the user closes it.
  std::function<void(FakeWindow&)> during_loop = [](FakeWindow& w) { w.close(); };
  bool with_window = true;
  Services services{files, process, ui, clock, [this]() -> std::unique_ptr<platform::MainWindow> {
                      if (!with_window) return nullptr;
                      auto w = std::make_unique<FakeWindow>(window);
                      w->during_loop = during_loop;
                      return w;
                    }};

  AppHarness() {
    dir.write("tmp/.keep", "");
    process.program = dir / "prog/instalator";
  }

  // Writes the definition file beside the program.
  void definition(const std::string& text) { dir.write("prog/instalator.INI", text); }

  // A main window on the harness (not shown), for driving the handlers.
  std::unique_ptr<THlavne_okno> main_window(MainWindowParts parts = {}) {
    return std::make_unique<THlavne_okno>(state, services, config, bkd, services.make_main_window(), parts);
  }

  int run(MainWindowParts parts = {}) { return run_installer(state, services, config, bkd, parts); }
};

}  // namespace parelia::testing
