// FTP and HTTP transfers with WinINet. WinINet's calls block, so each one
// runs on a worker thread while the caller's thread pumps every
// kPumpIntervalMs, writes the blocks received and sends the work events;
// abort closes the WinINet handle in use, which ends the blocking call.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/transfer.h"

namespace parelia::platform {

// One blocking task on a worker thread, and the caller's wait around it.
class PumpedTask {
 public:
  // Runs `task` on a worker and waits for it, pumping; every block the task
  // delivers is given to `consume` on this thread (false from it aborts).
  // Returns the task's result; false when aborted.
  bool run(const std::function<bool()>& task, const std::function<bool(const std::string&)>& consume,
           const std::function<void()>& pump);
  // Worker side: hands a block over; false once aborted.
  bool deliver(std::string block);
  // Ends the task: sets the flag and closes the handle registered by `cancel_with`.
  void abort();
  bool aborted() const { return aborted_; }
  bool busy() const { return busy_; }
  // The WinINet handle whose closing ends the running call; the task takes
  // it back with `take_cancel_handle` before closing it itself.
  void cancel_with(void* handle) { cancel_handle_ = handle; }
  void* take_cancel_handle() { return cancel_handle_.exchange(nullptr); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> blocks_;
  bool done_ = false;
  std::atomic<bool> aborted_{false};
  std::atomic<void*> cancel_handle_{nullptr};
  bool busy_ = false;
};

class WinInetFtpClient : public FtpClient {
 public:
  WinInetFtpClient();
  ~WinInetFtpClient() override;

  void set_pump(std::function<void()> pump) override { pump_ = std::move(pump); }
  void set_events(TransferEvents* events) override { events_ = events; }
  // InternetConnectW in passive mode, which logs in.
  bool connect(const std::string& host, const std::string& user, const std::string& password) override;
  bool connected() const override { return connection_ != nullptr; }
  // FtpOpenFileW over the kept login, binary. From an offset: REST on the
  // control connection first, which the RETR of FtpOpenFileW then honours;
  // an offset past the file's size, or a REST the server refuses, is
  // cannot_resume.
  FetchResult get(const std::string& name, WriteStream& out, std::int64_t offset) override;
  void abort() override;
  // Closing the connection handle sends QUIT.
  void quit() override;

 private:
  // Closes the login; with `say_goodbye` it sends QUIT first.
  void drop_connection(bool say_goodbye = true);

  void* internet_ = nullptr;
  void* connection_ = nullptr;
  std::string host_, user_, password_;
  std::function<void()> pump_;
  TransferEvents* events_ = nullptr;
  PumpedTask task_;
  bool quit_requested_ = false;
};

class WinInetHttpClient : public HttpClient {
 public:
  WinInetHttpClient();
  ~WinInetHttpClient() override;
  void set_pump(std::function<void()> pump) override { pump_ = std::move(pump); }
  void set_events(TransferEvents* events) override { events_ = events; }
  // InternetOpenUrlW (HTTP or HTTPS, the system's proxy settings); complete
  // for a 2xx status with the whole document. From an offset it asks for a
  // byte range and appends only a 206 answer whose Content-Range starts
  // there; a 200 (the whole file) or 416 is cannot_resume, nothing written.
  FetchResult download(const std::string& url, WriteStream& out, std::int64_t offset) override;
  void abort() override { if (task_.busy()) task_.abort(); }

 private:
  void* internet_ = nullptr;
  std::function<void()> pump_;
  TransferEvents* events_ = nullptr;
  PumpedTask task_;
};

}  // namespace parelia::platform
