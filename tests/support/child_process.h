// Starts a program for a test and talks to it: standard input written at
// once, standard output and error collected, a time limit after which it is
// killed, and signals on demand.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace parelia::testing {

class ChildProcess {
 public:
  // Starts `argv` with the environment of the test plus `env` (an empty value
  // removes the variable) in folder `cwd` (empty: the test's own), feeding it
  // `input` on standard input (closed afterwards).
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
               const std::string& input = {}, const std::string& cwd = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the end, at most `limit`; a program still running then is
  // killed and reported with status -1. Returns the exit status (128 + the
  // signal when a signal ended it).
  int wait(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Sends a signal; harmless after the end.
  void signal(int number);
  // True while the program runs (collects its output meanwhile).
  bool running();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  void collect(int timeout_ms);

  int pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::string out_;
  std::string err_;
};

}  // namespace parelia::testing
