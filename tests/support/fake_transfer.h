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

// Sends `bytes` from `offset` on to `out` with the work events of a server
// that announces the whole size.
inline platform::FetchResult serve(const std::string& bytes, platform::WriteStream& out, std::int64_t offset,
                                   platform::TransferEvents* events) {
  if (offset < 0 || static_cast<std::size_t>(offset) > bytes.size()) return platform::FetchResult::cannot_resume;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (events) events->work_begin(size);
  const bool ok = out.write(bytes.data() + offset, bytes.size() - static_cast<std::size_t>(offset));
  if (events) {
    if (ok) events->work(size);
    events->work_end();
  }
  return ok ? platform::FetchResult::complete : platform::FetchResult::failed;
}

class FakeFtp : public platform::FtpClient {
 public:
  std::map<std::string, std::string> files;  // name -> bytes
  bool accept_login = true;
  int logins = 0;
  int quits = 0;
  std::vector<std::string> fetched;  // every get, in order
  std::vector<std::int64_t> offsets;  // the offset of every get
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
  platform::FetchResult get(const std::string& name, platform::WriteStream& out, std::int64_t offset) override {
    fetched.push_back(name);
    offsets.push_back(offset);
    if (drops > 0) {
      --drops;
      connected_ = false;
      return platform::FetchResult::failed;
    }
    auto it = files.find(name);
    if (it == files.end()) return platform::FetchResult::failed;
    return serve(it->second, out, offset, events);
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
  platform::TransferEvents* events = nullptr;
  void set_pump(std::function<void()>) override {}
  void set_events(platform::TransferEvents* e) override { events = e; }
  platform::FetchResult download(const std::string& url, platform::WriteStream& out, std::int64_t offset) override {
    requested.push_back(url);
    auto it = documents.find(url);
    if (it == documents.end()) return platform::FetchResult::failed;
    return serve(it->second, out, offset, events);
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
  std::function<void()> on_start;  // sees the starting program's world

  bool start_detached(const std::string& program, const std::vector<std::string>& arguments) override {
    if (on_start) on_start();
    started.emplace_back(program, arguments);
    return start_ok;
  }
};

}  // namespace parelia::testing
