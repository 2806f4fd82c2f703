// The peers of the transfer tests, each started for one test on 127.0.0.1
// with a port of its own: the FTP server (tests/fixtures/ftp_server.py, with
// a journal of logins and commands) and Python's HTTP server.
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace parelia::testing {

namespace peers_detail {
// Waits at most 10 s until `child` printed `marker`; returns what follows
// it up to the next blank or line end.
inline std::string wait_for_output(ChildProcess& child, const std::string& marker, bool on_stderr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const std::string& text = on_stderr ? child.err() : child.out();
    const auto at = text.find(marker);
    if (at != std::string::npos) {
      const auto start = at + marker.size();
      const auto end = text.find_first_of(" \n", start);
      if (end != std::string::npos) return text.substr(start, end - start);
    }
    if (!child.running() || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("test peer did not start: " + child.out() + child.err());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
}  // namespace peers_detail

class FtpServer {
 public:
  // Serves `root` to the update account (or the given password); `rate`
  // limits the bytes sent per second (0: no limit).
  explicit FtpServer(const std::string& root, long rate = 0, const std::string& password = "brelok")
      : journal_path_(root + "/../ftp-journal.txt"),
        child_({"/usr/bin/python3", PARELIA_FIXTURES_DIR "/ftp_server.py", "--root", root, "--journal",
                journal_path_, "--password", password, "--rate", std::to_string(rate)},
               {{"PYTHONUNBUFFERED", "1"}}) {
    port_ = std::stoi(peers_detail::wait_for_output(child_, "", false));
  }
  int port() const { return port_; }
  // The host as the client takes it.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Journal lines so far ("LOGIN qz418276", "RETR", "QUIT", ...).
  std::vector<std::string> journal() const {
    std::ifstream in(journal_path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : journal()) n += l == line;
    return n;
  }
  // Waits (at most 5 s) until the journal holds `line` `times` times.
  bool wait_for(const std::string& line, int times = 1) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count(line) < times) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  std::string journal_path_;
  ChildProcess child_;
  int port_ = 0;
};

class HttpServer {
 public:
  explicit HttpServer(const std::string& root)
      : child_({"/usr/bin/python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", root, "0"},
               {{"PYTHONUNBUFFERED", "1"}}) {
    port_ = std::stoi(peers_detail::wait_for_output(child_, " port ", false));
  }
  // The base address; a file name is appended directly.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int port() const { return port_; }
  // The server's log so far: one line per request received ("GET /x ...").
  std::string requests() {
    child_.running();  // collects what it wrote meanwhile
    return child_.err();
  }

 private:
  ChildProcess child_;
  int port_ = 0;
};

}  // namespace parelia::testing
