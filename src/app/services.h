// The platform services the application logic works with, handed around as
// one bundle so that the program and the tests wire them in one place.
#pragma once

#include <functional>
#include <memory>

#include "lib/message_wait.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace parelia {

class RunLog;

struct Services {
  platform::FileSystem& files;
  platform::Process& process;
  platform::UserInterface& ui;
  platform::Clock& clock;
  // Creates the main window; returns nullptr where no window can be shown.
  std::function<std::unique_ptr<platform::MainWindow>()> make_main_window;
  // The log of the run for progress lines; null keeps none.
  RunLog* log = nullptr;
  // What the wizard modes say when no main window can be made; null gives
  // the text for a machine without a display (entry.h).
  const char* no_window_message = nullptr;
};

}  // namespace parelia
