// Process services on Windows: the named mutex as the marker, the registered
// window message as the broadcast, CreateProcessW and ShellExecuteExW.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"

namespace parelia::platform {

class WindowsProcess : public Process {
 public:
  // The arguments are read from the wide command line of the process.
  WindowsProcess();

  std::string program_path() override;
  std::vector<std::string> arguments() override { return arguments_; }
  // The arguments the rest of the program sees (the administrators' options
  // taken out).
  void keep_arguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  std::optional<std::string> environment(const std::string& name) override;
  // CreateMutexW; "existed" is ERROR_ALREADY_EXISTS. The handle is kept open
  // until the process ends.
  bool create_marker(const std::string& name) override;
  void release_markers() override;
  // SetEnvironmentVariableW, which CreateProcessW passes on.
  void set_environment(const std::string& name, const std::optional<std::string>& value) override;
  // RegisterWindowMessageW, posted to HWND_BROADCAST.
  void broadcast(const std::string& name) override;
  // CreateProcessW with the command line quoted by the Windows rules, no
  // handle inherited, standard input not shared with the installer.
  ProgramStart start_program(const std::string& path, const std::vector<std::string>& arguments) override;
  // ShellExecuteExW with the verb "open".
  bool open_document(const std::string& path) override;
  // Ctrl+C, Ctrl+Break and the closing of the console.
  void on_termination(std::function<void()> handler) override;

  // Runs the termination handler when a termination arrived; called from
  // the message pump.
  void run_pending_termination();
  bool termination_received() const;

 private:
  std::vector<std::string> arguments_;
  std::vector<void*> markers_;  // the mutex handles
  std::function<void()> termination_handler_;
  bool handler_installed_ = false;
  bool handler_ran_ = false;
};

// The command line that makes a program's C runtime (CommandLineToArgvW
// rules) see `program` and `arguments` exactly.
std::wstring quote_command_line(const std::wstring& program, const std::vector<std::wstring>& arguments);

}  // namespace parelia::platform
