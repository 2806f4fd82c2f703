/*
 * Runs a program as a child whose standard input, output and error are pipes, writes the given
 * input once, and gathers output and error as the caller polls. running() reads whatever is ready
 * without blocking and reaps the child once it has exited, keeping its exit code or 128 plus the
 * signal number. wait() loops on running() until a deadline, kills the child if it is still
 * running past that point, and then drains what is left. The destructor kills and reaps a child
 * that is still running and closes the read ends.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace parelia::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           const std::string& input, const std::string& cwd) {
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the pipe ends out of the executed program. The dup2 copies onto 0, 1 and 2 do
  // not carry the flag, so they survive exec.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // An empty value removes a variable the child would otherwise inherit; any other value
    // overrides it.
    for (const auto& [name, value] : env) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Codes 126 (chdir failed) and 127 (exec failed) show up in the status, separate from the
    // program's own exits.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Small inputs fit the pipe; the child reads them when it wants.
  if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {
  }
  ::close(in[1]);
  // The parent keeps only these read ends; the write ends are closed, so read returns 0 once the
  // child closes its side.
  out_fd_ = out[0];
  err_fd_ = err[0];
}

ChildProcess::~ChildProcess() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait(std::chrono::seconds(5));
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  if (err_fd_ >= 0) ::close(err_fd_);
}

void ChildProcess::collect(int timeout_ms) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (::poll(fds, 2, timeout_ms) <= 0) return;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
    ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
    if (n == 0) {
      ::close(fds[i].fd);
      (i == 0 ? out_fd_ : err_fd_) = -1;
    }
  }
}

bool ChildProcess::running() {
  if (ended_ || pid_ <= 0) return false;
  collect(0);
  int raw;
  if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
    ended_ = true;
    // For example, a child ended by SIGKILL (9) gets a status of 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return false;
  }
  return true;
}

int ChildProcess::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      int raw;
      ::waitpid(pid_, &raw, 0);
      ended_ = true;
      status_ = -1;
      break;
    }
    collect(20);
  }
  // The drain stops as soon as a 50 ms poll adds nothing, so a pipe left open by a process the
  // child started cannot block it forever.
  while (out_fd_ >= 0 || err_fd_ >= 0) {
    const std::size_t before = out_.size() + err_.size();
    collect(50);
    if (out_.size() + err_.size() == before) break;
  }
  return status_;
}

void ChildProcess::signal(int number) {
  if (!ended_ && pid_ > 0) ::kill(pid_, number);
}

}  // namespace parelia::testing
