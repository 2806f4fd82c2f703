// Doubles of the transfer services: an FTP server's files in memory, the
// HTTP documents by address, and a program launcher that records starts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/program_launch.h"
#include "platform/transfer.h"

namespace parelia::testing {

class FakeFtp : public platform::FtpClient {
 public:
  std::map<std::string, std::string> files;  // name -> bytes
  bool accept_login = true;
  int logins = 0;
  int quits = 0;
  std::vector<std::string> fetched;  // every get, in order
  int drops = 0;  // the next gets that fail because the connection went down
  platform::TransferEvents* events = nullptr;
  std::function<void()> pump;

  void set_pump(std::function<void()> p) override { pump = std::move(p); }
  void set_events(platform::TransferEvents* e) override { events = e; }
  bool connect(const std::string&, const std::string&, const std::string&) override {
    ++logins;
    connected_ = accept_login;
    return connected_;
  }
  bool connected() const override { return connected_; }
  bool get(const std::string& name, platform::WriteStream& out) override {
    fetched.push_back(name);
    if (drops > 0) {
      --drops;
      connected_ = false;
      return false;
    }
    auto it = files.find(name);
    if (it == files.end()) return false;
    if (events) events->work_begin(static_cast<std::int64_t>(it->second.size()));
    const bool ok = out.write(it->second.data(), it->second.size());
    if (events) {
      events->work(static_cast<std::int64_t>(it->second.size()));
      events->work_end();
    }
    return ok;
  }
  void abort() override {}
  void quit() override {
    ++quits;
    connected_ = false;
  }

 private:
  bool connected_ = false;
};

class FakeHttp : public platform::HttpClient {
 public:
  std::map<std::string, std::string> documents;  // address -> bytes
  std::vector<std::string> requested;
  void set_pump(std::function<void()>) override {}
  bool download(const std::string& url, platform::WriteStream& out) override {
    requested.push_back(url);
    auto it = documents.find(url);
    return it != documents.end() && out.write(it->second.data(), it->second.size());
  }
  void abort() override {}
};

class FakeLauncher : public platform::ProgramLauncher {
 public:
  std::string extension;  // "" as on Linux, ".exe" to play the other platform
  bool executable_ok = true;
  bool start_ok = true;
  std::vector<std::string> made_executable;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;

  std::string executable_extension() override { return extension; }
  bool make_executable(const std::string& path) override {
    made_executable.push_back(path);
    return executable_ok;
  }
  bool start_detached(const std::string& program, const std::vector<std::string>& arguments) override {
    started.emplace_back(program, arguments);
    return start_ok;
  }
};

}  // namespace parelia::testing
