// File transfers from the update server: an FTP client that keeps one
// logged-in connection between downloads, and an HTTP download.
//
// Both block the caller while they work but call the pump they were given
// between slices of at most kPumpIntervalMs, so the window stays responsive
// and a close request can arrive (and abort the transfer) meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace parelia::platform {

// The longest the client waits without calling the pump.
inline constexpr int kPumpIntervalMs = 100;
// The shortest time between two work events of one file (the last one of a
// file always comes): each event rebuilds the progress page.
inline constexpr int kWorkEventIntervalMs = 100;
// The longest a goodbye waits for the server's answer.
inline constexpr int kQuitWaitMs = 2000;

// The work events of one data transfer, in the order begin, work..., end.
// A download continued from an offset counts the whole file: the size and
// the bytes received include the part that was already there.
class TransferEvents {
 public:
  virtual ~TransferEvents() = default;
  // `size` is what the server reported for the file, -1 when it did not.
  virtual void work_begin(std::int64_t size) = 0;
  // `count` is the number of bytes received so far.
  virtual void work(std::int64_t count) = 0;
  virtual void work_end() = 0;
};

// What became of a download.
enum class FetchResult {
  complete,       // the whole file (or its rest) arrived
  failed,         // anything else: missing, refused, aborted, cut, `out` failed
  cannot_resume,  // the server would not start at the offset; nothing was written
};

class FtpClient {
 public:
  virtual ~FtpClient() = default;

  // Called while the client waits (see above).
  virtual void set_pump(std::function<void()> pump) = 0;
  // Receives the work events of every download; may be null.
  virtual void set_events(TransferEvents* events) = 0;

  // Connects to `host` ("name" or "name:port"; port 21 when none) and logs in
  // with the account, in passive mode. Returns true when logged in; false
  // when the server cannot be reached or refuses the login.
  virtual bool connect(const std::string& host, const std::string& user,
                       const std::string& password) = 0;
  // True while the logged-in control connection is kept.
  virtual bool connected() const = 0;
  // Fetches `name` from the login folder as binary data into `out` over the
  // kept connection. With `offset` > 0 the server is asked for the file from
  // that byte on (REST) and `out` receives only the rest.
  virtual FetchResult get(const std::string& name, WriteStream& out, std::int64_t offset) = 0;
  // Ends the running download; it returns false and the connection is
  // dropped. Meant for the pump and the work events; harmless when idle.
  virtual void abort() = 0;
  // Says goodbye (QUIT) and closes the connection, waiting at most
  // kQuitWaitMs for a server that stopped answering. Called during a
  // download it aborts that download and closes the connection as it ends.
  virtual void quit() = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void set_pump(std::function<void()> pump) = 0;
  // Receives the work events of every download (the size is the announced
  // length, -1 when none); may be null.
  virtual void set_events(TransferEvents* events) = 0;
  // Fetches `url` into `out`; complete when the server sent the whole
  // document with a success status. With `offset` > 0 only the rest is asked
  // for (a byte range). The usual proxy variables of the environment apply;
  // https addresses are checked against the system's trust store.
  virtual FetchResult download(const std::string& url, WriteStream& out, std::int64_t offset) = 0;
  // Ends the running download (see FtpClient::abort).
  virtual void abort() = 0;
};

}  // namespace parelia::platform
