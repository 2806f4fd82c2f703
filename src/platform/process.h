// Process services: the program's own identity, markers between processes,
// the broadcast to running modules, and starting other programs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parelia::platform {

// A program started by `Process::start_program`.
class RunningProgram {
 public:
  virtual ~RunningProgram() = default;
  // Waits at most `ms` milliseconds for the program to end. Returns true
  // once it has ended (also on every later call).
  virtual bool wait(std::uint32_t ms) = 0;
  // After the end: true when what was started could not do its work after
  // all, which is only known then (a document that no application could
  // open). A program's own exit status never counts.
  virtual bool failed_to_start() { return false; }
};

// The outcome of starting a program: the program, or the system's text of
// why it could not be started.
struct ProgramStart {
  std::unique_ptr<RunningProgram> program;
  std::string error;
};

class Process {
 public:
  virtual ~Process() = default;

  // Full path of the running program file.
  virtual std::string program_path() = 0;
  // The command-line arguments, without the program name.
  virtual std::vector<std::string> arguments() = 0;
  // The value of an environment variable; nullopt when unset.
  virtual std::optional<std::string> environment(const std::string& name) = 0;

  // Creates (or opens) the named marker and keeps it until the process ends.
  // Returns true when the marker already existed, i.e. another running process
  // holds it; false when this process is the first to hold it.
  virtual bool create_marker(const std::string& name) = 0;
  // Lets go of every marker this process created, as its end would.
  virtual void release_markers() = 0;
  // Sets, or with nullopt removes, a variable of this process's environment;
  // the programs it starts from then on inherit it.
  virtual void set_environment(const std::string& name, const std::optional<std::string>& value) = 0;
  // Sends the registered message `name` to every top-level window of the
  // desktop, both parameters 0. Does nothing where there is no desktop.
  virtual void broadcast(const std::string& name) = 0;

  // Starts the program file `path` (a path on the disk) with `arguments`
  // exactly as given, no shell in between, in the current folder. A file
  // that is no program (a document) is opened with the desktop's default
  // application instead, and that opening is what is waited for. A program
  // that cannot be executed is a failure.
  virtual ProgramStart start_program(const std::string& path,
                                     const std::vector<std::string>& arguments) = 0;

  // Opens a file as the desktop does, without waiting: a program is
  // started, a document is opened with its default application. Returns
  // false when neither could be started.
  virtual bool open_document(const std::string& path) = 0;

  // Registers what to do when the process is asked to terminate (SIGTERM,
  // SIGINT). The handler runs from the message pump, never from inside a
  // signal handler. Registering again replaces the handler.
  virtual void on_termination(std::function<void()> handler) = 0;
};

}  // namespace parelia::platform
