// FTP and HTTP transfers with libcurl. A multi handle is polled in short
// slices so that the pump runs while the caller waits; its connection cache
// keeps the logged-in FTP control connection between downloads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/transfer.h"

namespace parelia::platform {

// One multi handle and the wait loop around it.
class CurlSession {
 public:
  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  void set_pump(std::function<void()> pump) { pump_ = std::move(pump); }
  // Runs `easy` (a CURL*) to its end, pumping meanwhile. Returns the curl
  // result; CURLE_ABORTED_BY_CALLBACK when abort() was called.
  int perform(void* easy);
  // Ends the running perform; the next perform starts afresh.
  void abort() { abort_requested_ = true; }
  bool aborted() const { return abort_requested_; }
  bool busy() const { return busy_; }
  // Closes every cached connection (FTP sends QUIT on a healthy one).
  void close_connections();

 private:
  void* multi_ = nullptr;
  std::function<void()> pump_;
  bool abort_requested_ = false;
  bool busy_ = false;
};

class CurlFtpClient : public FtpClient {
 public:
  CurlFtpClient() = default;
  ~CurlFtpClient() override;

  void set_pump(std::function<void()> pump) override { session_.set_pump(std::move(pump)); }
  void set_events(TransferEvents* events) override { events_ = events; }
  bool connect(const std::string& host, const std::string& user, const std::string& password) override;
  bool connected() const override { return connected_; }
  bool get(const std::string& name, WriteStream& out) override;
  void abort() override;
  void quit() override;

  // Called by the write callback with each block received.
  bool receive(const char* data, std::size_t size);

 private:
  // A new easy handle with the account and the common options for `url`.
  void* make_request(const std::string& url);
  void drop_connection();

  CurlSession session_;
  TransferEvents* events_ = nullptr;
  std::string base_url_;
  std::string user_;
  std::string password_;
  bool connected_ = false;
  bool quit_requested_ = false;

  // The running download.
  void* easy_ = nullptr;
  WriteStream* out_ = nullptr;
  bool output_failed_ = false;
  bool begun_ = false;
  std::int64_t received_ = 0;
  std::int64_t last_event_ms_ = 0;
};

class CurlHttpClient : public HttpClient {
 public:
  void set_pump(std::function<void()> pump) override { session_.set_pump(std::move(pump)); }
  bool download(const std::string& url, WriteStream& out) override;
  void abort() override { if (session_.busy()) session_.abort(); }

 private:
  CurlSession session_;
};

}  // namespace parelia::platform
