// The window module: the desktop's main window, message boxes and status
// window (GTK and WebKitGTK) built as a shared library of its own, which the
// program loads only when a mode needs a window. A program started for the
// terminal (--version, --help, the silent mode) never loads GTK or WebKitGTK
// and runs where they are not installed at all.
//
// This header is all the program sees of it: no GTK type appears here.
#pragma once

#include <memory>
#include <string>

#include "platform/ui.h"
#include "platform/window.h"

namespace parelia::platform {

class WindowModule {
 public:
  virtual ~WindowModule() = default;
  // Connects to the display (the toolkit's start-up, which may take its own
  // options out of the arguments); false when no display can be had.
  virtual bool open_display(int* argc, char*** argv) = 0;
  // The message boxes, questions and status window of the desktop; made by
  // the first call, after open_display.
  virtual UserInterface& ui() = 0;
  // A new main window; the boxes of ui() are centred over it from now on.
  virtual std::unique_ptr<MainWindow> make_main_window() = 0;
  // The boxes of ui() are centred over no main window any more.
  virtual void forget_main_window() = 0;
};

// The file name of the module, looked for beside the program.
inline constexpr const char* kWindowModuleFile = "parelia-window.so";
// The function the module exports: returns a new module object.
inline constexpr const char* kWindowModuleEntry = "parelia_window_module";
using WindowModuleEntry = WindowModule* (*)();

// Loads the module from the folder of the running program. nullptr when it
// is not there or cannot be loaded (a library it needs is missing); then
// `problem` says why, for the log.
std::unique_ptr<WindowModule> load_window_module(std::string& problem);

}  // namespace parelia::platform
