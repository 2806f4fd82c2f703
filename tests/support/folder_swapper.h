// A second process that keeps changing folders under a running walk, as an
// attacker with write access to a shared folder would: it repeats one swap
// (renames, links, exchanges) until it is stopped or its time is up.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

namespace parelia::testing {

class FolderSwapper {
 public:
  // `swap` runs in the child process over and over; it must only make
  // system calls on paths prepared before (no allocation after a fork).
  FolderSwapper(const std::function<void()>& swap, int limit_seconds = 60) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    const time_t deadline = ::time(nullptr) + limit_seconds;
    for (unsigned long round = 0;; ++round) {
      swap();
      if ((round & 255) == 0 && ::time(nullptr) > deadline) ::_exit(0);
    }
  }
  ~FolderSwapper() { stop(); }
  FolderSwapper(const FolderSwapper&) = delete;
  FolderSwapper& operator=(const FolderSwapper&) = delete;

  // Ends the child; a swap half done stays as it is.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace parelia::testing
