// The peers of the transfer tests, each started for one test on 127.0.0.1
// with a port of its own: the FTP server (tests/fixtures/ftp_server.py, with
// a journal of logins and commands) and the HTTP(S) server
// (tests/fixtures/http_server.py, with a journal of requests).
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

// The lines of a journal file, and waiting for one of them.
class Journal {
 public:
  explicit Journal(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  std::vector<std::string> lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines()) n += l == line;
    return n;
  }
  // Lines that begin with `prefix`.
  int count_prefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : lines()) n += l.rfind(prefix, 0) == 0;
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
  std::string path_;
};

class FtpServer {
 public:
  // Serves `root` to the update account (or the given password); `rate`
  // limits the bytes sent per second (0: no limit); `extra` are further
  // options of the fixture (--cut-once).
  explicit FtpServer(const std::string& root, long rate = 0, const std::string& password = "brelok",
                     const std::vector<std::string>& extra = {})
      : journal_(root + "/../ftp-journal.txt"), child_(command(root, rate, password, extra), {{"PYTHONUNBUFFERED", "1"}}) {
    port_ = std::stoi(peers_detail::wait_for_output(child_, "", false));
  }
  int port() const { return port_; }
  // The host as the client takes it.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Journal lines so far ("LOGIN qz418276", "RETR", "REST", "QUIT", ...).
  std::vector<std::string> journal() const { return journal_.lines(); }
  int count(const std::string& line) const { return journal_.count(line); }
  bool wait_for(const std::string& line, int times = 1) const { return journal_.wait_for(line, times); }
  // Stops or continues the server process (SIGSTOP / SIGCONT): stopped, it
  // keeps its connections but answers nothing.
  void signal(int number) { child_.signal(number); }

 private:
  std::vector<std::string> command(const std::string& root, long rate, const std::string& password,
                                   const std::vector<std::string>& extra) {
    std::vector<std::string> argv{"/usr/bin/python3", PARELIA_FIXTURES_DIR "/ftp_server.py", "--root", root,
                                  "--journal", journal_.path(), "--password", password, "--rate",
                                  std::to_string(rate)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  Journal journal_;
  ChildProcess child_;
  int port_ = 0;
};

// tests/fixtures/http_server.py: files of `root` with byte ranges, over
// HTTPS when given a certificate and key.
class HttpServer {
 public:
  explicit HttpServer(const std::string& root, const std::vector<std::string>& extra = {}, bool tls = false)
      : journal_(root + "/../http-journal.txt"), tls_(tls), child_(command(root, extra), {{"PYTHONUNBUFFERED", "1"}}) {
    port_ = std::stoi(peers_detail::wait_for_output(child_, "", false));
  }
  // The base address; a file name is appended directly.
  std::string base() const { return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/"; }
  int port() const { return port_; }
  const Journal& journal() const { return journal_; }
  // Every request received so far, one line each ("GET /x", "POST /y").
  std::string requests() const {
    std::string all;
    for (const auto& line : journal_.lines()) all += line + "\n";
    return all;
  }

 private:
  std::vector<std::string> command(const std::string& root, const std::vector<std::string>& extra) {
    std::vector<std::string> argv{"/usr/bin/python3", PARELIA_FIXTURES_DIR "/http_server.py", "--root", root,
                                  "--journal", journal_.path()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  Journal journal_;
  bool tls_;
  ChildProcess child_;
  int port_ = 0;
};

}  // namespace parelia::testing
