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
  // Closes every cached connection (FTP sends QUIT on a healthy one and
  // waits at most kQuitWaitMs for the answer).
  void close_connections();

 private:
  void* multi_ = nullptr;
  std::function<void()> pump_;
  bool abort_requested_ = false;
  bool busy_ = false;
};

// The state of one running download, shared by the FTP and HTTP clients:
// the work events (at most one per kWorkEventIntervalMs, the last always)
// and the bytes passed on to the caller's stream.
class CurlDownload {
 public:
  CurlDownload(CurlSession& session, void* easy, WriteStream& out, TransferEvents* events, std::int64_t offset)
      : session_(session), easy_(easy), out_(out), events_(events), offset_(offset), received_(offset) {}
  // Called by the write callback with each block received.
  bool receive(const char* data, std::size_t size);
  // Ends the events: the last count when the file arrived, then the end.
  void finish(bool complete);
  bool output_failed() const { return output_failed_; }

 private:
  CurlSession& session_;
  void* easy_;
  WriteStream& out_;
  TransferEvents* events_;
  std::int64_t offset_;
  std::int64_t received_;
  bool output_failed_ = false;
  bool begun_ = false;
  std::int64_t last_event_ms_ = 0;
};

class CurlFtpClient : public FtpClient {
 public:
  CurlFtpClient() = default;
  ~CurlFtpClient() override;

  void set_pump(std::function<void()> pump) override { session_.set_pump(std::move(pump)); }
  void set_events(TransferEvents* events) override { events_ = events; }
  bool connect(const std::string& host, const std::string& user, const std::string& password) override;
  bool connected() const override { return connected_; }
  FetchResult get(const std::string& name, WriteStream& out, std::int64_t offset) override;
  void abort() override;
  void quit() override;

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
};

class CurlHttpClient : public HttpClient {
 public:
  void set_pump(std::function<void()> pump) override { session_.set_pump(std::move(pump)); }
  void set_events(TransferEvents* events) override { events_ = events; }
  FetchResult download(const std::string& url, WriteStream& out, std::int64_t offset) override;
  void abort() override { if (session_.busy()) session_.abort(); }

 private:
  CurlSession session_;
  TransferEvents* events_ = nullptr;
};

}  // namespace parelia::platform
