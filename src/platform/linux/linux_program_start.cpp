// Starting a program and waiting for its end: posix_spawn, then a pidfd
// polled for the caller's slice so that the wait costs no busy loop. A file
// that is no program is opened by the desktop's default application, whose
// opener is waited for in its place.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/linux/linux_process.h"
#include "platform/linux/linux_program_files.h"

extern char** environ;

namespace parelia::platform {
namespace {

class SpawnedProgram : public RunningProgram {
 public:
  // `opener`: the program opens a document for us, and its exit status
  // says whether it could.
  SpawnedProgram(pid_t pid, bool opener) : pid_(pid), opener_(opener) {
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  }
  ~SpawnedProgram() override {
    if (pidfd_ >= 0) ::close(pidfd_);
  }

  bool wait(std::uint32_t ms) override {
    if (ended_) return true;
    if (reap()) return true;
    if (pidfd_ >= 0) {
      pollfd pending{pidfd_, POLLIN, 0};
      ::poll(&pending, 1, static_cast<int>(ms));
    } else {
      ::usleep(ms * 1000);  // kernels without pidfd
    }
    return reap();
  }

  bool failed_to_start() override { return opener_ && ended_ && !succeeded_; }

 private:
  bool reap() {
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // ECHILD: someone else reaped it (or children are ignored): it has ended.
    if (done == pid_ || (done < 0 && errno == ECHILD)) ended_ = true;
    return ended_;
  }

  pid_t pid_;
  bool opener_;
  int pidfd_ = -1;
  bool ended_ = false;
  bool succeeded_ = true;  // unknown when another reaped it: taken as done
};

// Starts the program file `path`; `error` receives the system's code of why
// it could not be started (0 when it runs).
ProgramStart spawn(const std::string& path, const std::vector<std::string>& arguments, bool opener, int& error) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The program gets standard input, output and error only. Our own files
  // are close-on-exec, but libraries open theirs as they please (the SQL
  // Server connection's socket is the ODBC driver's), so the child closes
  // everything above them before the program starts.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // posix_spawn (not the PATH-searching variant): the path is the file.
  // glibc reports a file that cannot be executed as the call's error.
  error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);

  ProgramStart result;
  if (error != 0) {
    result.error = std::strerror(error);
    return result;
  }
  result.program = std::make_unique<SpawnedProgram>(pid, opener);
  return result;
}

// Opens the document `path` with the desktop's default application.
ProgramStart open_with_default_application(const std::string& path) {
  const std::string opener = find_program_on_path("xdg-open");
  int error = ENOENT;
  if (opener.empty()) return {nullptr, std::strerror(error)};
  return spawn(opener, {path}, true, error);
}

}  // namespace

ProgramStart LinuxProcess::start_program(const std::string& path, const std::vector<std::string>& arguments) {
  // As the system's "open": a file without the execute permission, or in a
  // format the kernel does not run (a document on a drive that marks every
  // file executable), is a document.
  if (is_document_file(path)) return open_with_default_application(path);
  int error = 0;
  ProgramStart start = spawn(path, arguments, false, error);
  if (error == ENOEXEC) return open_with_default_application(path);
  return start;
}

}  // namespace parelia::platform
