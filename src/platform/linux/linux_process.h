// Process services on Linux: markers are lock files held with flock, the
// broadcast is an X11 client message, documents (files without the execute
// permission) open with xdg-open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace parelia::platform {

class LinuxProcess : public Process {
 public:
  LinuxProcess(int argc, char** argv);

  std::string program_path() override;
  std::vector<std::string> arguments() override { return arguments_; }
  std::optional<std::string> environment(const std::string& name) override;
  // A lock file held with flock; the descriptor is kept until the end.
  bool create_marker(const std::string& name) override;
  void release_markers() override;
  void set_environment(const std::string& name, const std::optional<std::string>& value) override;
  void broadcast(const std::string& name) override;
  // posix_spawn, the standard input from /dev/null so that a started
  // program never takes the answers meant for the installer
  // (linux_program_start.cpp).
  ProgramStart start_program(const std::string& path, const std::vector<std::string>& arguments) override;
  bool open_document(const std::string& path) override;
  void on_termination(std::function<void()> handler) override;

  // True once SIGTERM or SIGINT arrived.
  bool termination_received() const { return termination_received_; }

  // The folder of the marker files, the first of $XDG_RUNTIME_DIR/parelia,
  // /tmp/parelia-<uid> and ~/.cache/parelia that is a folder of this user
  // (created with mode 0700); empty when none is.
  static std::string marker_folder();

 private:
  std::vector<std::string> arguments_;
  std::string argv0_;
  std::vector<int> marker_fds_;
  std::function<void()> termination_handler_;
  bool signals_installed_ = false;
  bool termination_received_ = false;
};

}  // namespace parelia::platform
