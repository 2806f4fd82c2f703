#include "platform/windows/wininet_transfer.h"

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <thread>

#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// Blocks waiting to be written before the worker waits for the caller.
constexpr std::size_t kMaxQueuedBlocks = 64;

std::int64_t now_ms() { return static_cast<std::int64_t>(GetTickCount64()); }

HINTERNET open_session() {
  return InternetOpenW(L"Parelia Instalator", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
}

void close(void* handle) {
  if (handle) InternetCloseHandle(static_cast<HINTERNET>(handle));
}

// Reads `file` to its end in blocks handed to `task`. False on a read error
// or an abort.
bool read_all(HINTERNET file, PumpedTask& task) {
  for (;;) {
    std::string block(kBlockSize, '\0');
    DWORD got = 0;
    if (!InternetReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got)) return false;
    if (got == 0) return true;
    block.resize(got);
    if (!task.deliver(std::move(block))) return false;
  }
}

// The work events of one file, the throttled ones in between.
class EventPacer {
 public:
  explicit EventPacer(TransferEvents* events) : events_(events) {}
  void begin(std::int64_t size) {
    last_ = now_ms();
    if (events_) events_->work_begin(size);
  }
  void add(std::size_t bytes) {
    count_ += static_cast<std::int64_t>(bytes);
    if (now_ms() - last_ >= kWorkEventIntervalMs) {
      last_ = now_ms();
      if (events_) events_->work(count_);
    }
  }
  void end(bool ok) {
    if (!events_) return;
    if (ok) events_->work(count_);
    events_->work_end();
  }

 private:
  TransferEvents* events_;
  std::int64_t count_ = 0;
  std::int64_t last_ = 0;
};

// The size the server reports for `name` ("SIZE", answered "213 <bytes>");
// -1 when it reports none.
std::int64_t remote_size(HINTERNET connection, const std::string& name) {
  if (!FtpCommandW(connection, FALSE, FTP_TRANSFER_TYPE_BINARY, (L"SIZE " + win::widen(name)).c_str(), 0, nullptr))
    return -1;
  DWORD error = 0;
  wchar_t reply[512];
  DWORD length = 512;
  if (!InternetGetLastResponseInfoW(&error, reply, &length)) return -1;
  const std::wstring text(reply, wcsnlen(reply, 512));
  const auto at = text.rfind(L"213 ");
  if (at != std::wstring::npos) {
    try {
      return std::stoll(text.substr(at + 4));
    } catch (...) {
    }
  }
  // Some clients hand over a reply meant for an earlier command: the
  // listing of the one name says the size too.
  WIN32_FIND_DATAW found;
  HINTERNET find = FtpFindFirstFileW(connection, win::widen(name).c_str(), &found, INTERNET_FLAG_RELOAD, 0);
  if (!find) return -1;
  InternetCloseHandle(find);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
}

}  // namespace

bool PumpedTask::run(const std::function<bool()>& task, const std::function<bool(const std::string&)>& consume,
                     const std::function<void()>& pump) {
  {
    std::lock_guard lock(mutex_);
    blocks_.clear();
    done_ = false;
  }
  aborted_ = false;
  busy_ = true;
  bool result = false;
  std::thread worker([&] {
    const bool ok = task();
    std::lock_guard lock(mutex_);
    result = ok;
    done_ = true;
    changed_.notify_all();
  });
  auto last_pump = now_ms();
  for (;;) {
    std::deque<std::string> ready;
    bool finished;
    {
      std::unique_lock lock(mutex_);
      const auto wait = std::max<std::int64_t>(1, kPumpIntervalMs - (now_ms() - last_pump));
      changed_.wait_for(lock, std::chrono::milliseconds(wait), [&] { return done_ || !blocks_.empty(); });
      ready.swap(blocks_);
      finished = done_;
      changed_.notify_all();  // room in the queue again
    }
    for (const auto& block : ready)
      if (!aborted_ && !consume(block)) abort();
    if (finished) break;
    if (now_ms() - last_pump >= kPumpIntervalMs) {
      // The pump may close the window, which aborts through abort().
      if (pump) pump();
      last_pump = now_ms();
    }
  }
  worker.join();
  busy_ = false;
  return result && !aborted_;
}

bool PumpedTask::deliver(std::string block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return aborted_ || blocks_.size() < kMaxQueuedBlocks; });
  if (aborted_) return false;
  blocks_.push_back(std::move(block));
  changed_.notify_all();
  return true;
}

void PumpedTask::abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
  }
  close(take_cancel_handle());
}

WinInetFtpClient::WinInetFtpClient() : internet_(open_session()) {}

WinInetFtpClient::~WinInetFtpClient() {
  drop_connection();
  close(internet_);
}

bool WinInetFtpClient::connect(const std::string& host, const std::string& user, const std::string& password) {
  if (task_.busy() || !internet_) return false;
  if (connection_ && host == host_ && user == user_ && password == password_) return true;
  drop_connection();
  host_ = host;
  user_ = user;
  password_ = password;
  std::string name = host;
  INTERNET_PORT port = INTERNET_DEFAULT_FTP_PORT;
  if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
    name = host.substr(0, colon);
    port = static_cast<INTERNET_PORT>(std::stoi(host.substr(colon + 1)));
  }
  HINTERNET connection = nullptr;
  const bool ok = task_.run(
      [&] {
        connection = InternetConnectW(static_cast<HINTERNET>(internet_), win::widen(name).c_str(), port,
                                      win::widen(user).c_str(), win::widen(password).c_str(), INTERNET_SERVICE_FTP,
                                      INTERNET_FLAG_PASSIVE | INTERNET_FLAG_RELOAD, 0);
        return connection != nullptr;
      },
      [](const std::string&) { return true; }, pump_);
  if (!ok || quit_requested_) {
    close(connection);
    quit_requested_ = false;
    return false;
  }
  connection_ = connection;
  return true;
}

FetchResult WinInetFtpClient::get(const std::string& name, WriteStream& out, std::int64_t offset) {
  if (offset > 0) return FetchResult::cannot_resume;
  if (!connection_ || task_.busy()) return FetchResult::failed;
  EventPacer pacer(events_);
  std::atomic<std::int64_t> size{-2};  // -2: the file is not open yet
  bool begun = false;
  bool output_failed = false;
  const bool ok = task_.run(
      [&] {
        // The size is asked for first: the control connection is busy
        // while the file is open.
        const std::int64_t known = remote_size(static_cast<HINTERNET>(connection_), name);
        HINTERNET file = FtpOpenFileW(static_cast<HINTERNET>(connection_), win::widen(name).c_str(), GENERIC_READ,
                                      FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0);
        if (!file) return false;
        task_.cancel_with(file);
        size = known;
        // Tells the caller the size before the first block arrives.
        const bool read = task_.deliver(std::string{}) && read_all(file, task_);
        close(task_.take_cancel_handle());
        return read;
      },
      [&](const std::string& block) {
        if (!begun) {
          begun = true;
          pacer.begin(size);
        }
        if (!block.empty() && !out.write(block.data(), block.size())) {
          output_failed = true;
          return false;
        }
        pacer.add(block.size());
        return true;
      },
      pump_);
  const bool whole = ok && !output_failed && !quit_requested_;
  if (begun) pacer.end(whole);
  // An aborted download leaves the connection in an unknown state.
  if (task_.aborted() || quit_requested_) drop_connection();
  return whole ? FetchResult::complete : FetchResult::failed;
}

void WinInetFtpClient::abort() {
  if (task_.busy()) task_.abort();
}

void WinInetFtpClient::quit() {
  if (task_.busy()) {
    quit_requested_ = true;
    task_.abort();
    return;
  }
  drop_connection();
}

void WinInetFtpClient::drop_connection() {
  // Goodbye first on a healthy connection; closing the handle alone may
  // just close the socket.
  if (connection_ && !task_.aborted()) FtpCommandW(static_cast<HINTERNET>(connection_), FALSE, FTP_TRANSFER_TYPE_BINARY, L"QUIT", 0, nullptr);
  close(connection_);
  connection_ = nullptr;
  quit_requested_ = false;
}

WinInetHttpClient::WinInetHttpClient() : internet_(open_session()) {}

WinInetHttpClient::~WinInetHttpClient() { close(internet_); }

FetchResult WinInetHttpClient::download(const std::string& url, WriteStream& out, std::int64_t offset) {
  if (offset > 0) return FetchResult::cannot_resume;
  if (task_.busy() || !internet_) return FetchResult::failed;
  bool output_failed = false;
  bool begun = false;
  std::atomic<std::int64_t> size{-1};
  EventPacer pacer(events_);
  const bool ok = task_.run(
      [&] {
        const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                            INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_KEEP_CONNECTION;
        HINTERNET request =
            InternetOpenUrlW(static_cast<HINTERNET>(internet_), win::widen(url).c_str(), nullptr, 0, flags, 0);
        if (!request) return false;
        task_.cancel_with(request);
        DWORD status = 0;
        DWORD length = sizeof status;
        const bool success = HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                                            &length, nullptr) &&
                             status >= 200 && status < 300;
        DWORD announced = 0;
        length = sizeof announced;
        if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &length, nullptr))
          size = announced;
        // Tells the caller the length before the first block arrives.
        const bool read = success && task_.deliver(std::string{}) && read_all(request, task_);
        close(task_.take_cancel_handle());
        return read;
      },
      [&](const std::string& block) {
        if (!begun) {
          begun = true;
          pacer.begin(size);
        }
        if (!block.empty() && !out.write(block.data(), block.size())) {
          output_failed = true;
          return false;
        }
        pacer.add(block.size());
        return true;
      },
      pump_);
  const bool whole = ok && !output_failed;
  if (begun) pacer.end(whole);
  return whole ? FetchResult::complete : FetchResult::failed;
}

}  // namespace parelia::platform
