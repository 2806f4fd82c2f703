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

// The work events of one file, the throttled ones in between. A file
// continued from an offset counts from there.
class EventPacer {
 public:
  EventPacer(TransferEvents* events, std::int64_t start) : events_(events), count_(start) {}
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
  std::int64_t count() const { return count_; }
  void end(bool ok) {
    if (!events_) return;
    if (ok) events_->work(count_);
    events_->work_end();
  }

 private:
  TransferEvents* events_;
  std::int64_t count_;
  std::int64_t last_ = 0;
};

// The last reply of the FTP server on this thread, e.g. "350 Restarting...".
std::wstring last_reply() {
  DWORD error = 0;
  wchar_t reply[512];
  DWORD length = 512;
  if (!InternetGetLastResponseInfoW(&error, reply, &length)) return {};
  return std::wstring(reply, wcsnlen(reply, 512));
}

// The three-digit code that ends the last reply (a reply may have several
// lines); 0 when there is none.
int last_reply_code() {
  const std::wstring text = last_reply();
  std::size_t line = text.find_last_not_of(L"\r\n");
  if (line == std::wstring::npos) return 0;
  line = text.find_last_of(L'\n', line);
  line = line == std::wstring::npos ? 0 : line + 1;
  if (text.size() < line + 3) return 0;
  int code = 0;
  for (std::size_t i = line; i < line + 3; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return 0;
    code = code * 10 + (text[i] - L'0');
  }
  return code;
}

bool ftp_command(HINTERNET connection, const std::wstring& command) {
  return FtpCommandW(connection, FALSE, FTP_TRANSFER_TYPE_BINARY, command.c_str(), 0, nullptr);
}

// The size the server reports for `name` ("SIZE", answered "213 <bytes>");
// -1 when it reports none.
std::int64_t remote_size(HINTERNET connection, const std::string& name) {
  if (!ftp_command(connection, L"SIZE " + win::widen(name))) return -1;
  const std::wstring text = last_reply();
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

// One HTTP response header as text; empty when the response has none.
std::wstring header_text(HINTERNET request, DWORD header) {
  wchar_t text[256];
  DWORD length = sizeof text;
  if (!HttpQueryInfoW(request, header, text, &length, nullptr)) return {};
  return std::wstring(text, length / sizeof(wchar_t));
}

// A whole decimal number; -1 for anything else.
std::int64_t whole_number(const std::wstring& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of(L"0123456789") != std::wstring::npos) return -1;
  return std::stoll(text);
}

// "bytes FIRST-LAST/TOTAL" of a partial answer, with TOTAL "*" when the
// server does not say it.
struct ContentRange {
  std::int64_t first = -1;
  std::int64_t total = -1;
};

ContentRange content_range(const std::wstring& text) {
  ContentRange range;
  const std::wstring unit = L"bytes ";
  const auto dash = text.find(L'-');
  const auto slash = text.find(L'/');
  if (text.compare(0, unit.size(), unit) != 0 || dash == std::wstring::npos || slash == std::wstring::npos ||
      slash < dash)
    return range;
  range.first = whole_number(text.substr(unit.size(), dash - unit.size()));
  range.total = whole_number(text.substr(slash + 1));
  return range;
}

// What the worker found when it asked for a file.
struct OpenedFile {
  HINTERNET file = nullptr;   // null: not opened
  std::int64_t size = -1;     // of the whole file; -1 when not known
  bool refused_offset = false;  // the server would not start at the offset
};

// Opens a file on the worker with `open` and reads it there to its end,
// while this thread writes the blocks to `out` and sends the work events.
// A refused offset (nothing written) is cannot_resume.
FetchResult fetch_file(PumpedTask& task, const std::function<OpenedFile()>& open, WriteStream& out,
                       TransferEvents* events, std::int64_t offset, const std::function<void()>& pump) {
  EventPacer pacer(events, offset);
  std::atomic<std::int64_t> size{-1};
  std::atomic<bool> refused{false};
  bool begun = false;
  bool output_failed = false;
  const bool ok = task.run(
      [&] {
        const OpenedFile opened = open();
        refused = opened.refused_offset;
        if (!opened.file) return false;
        task.cancel_with(opened.file);
        size = opened.size;
        // Tells the caller the size before the first block arrives.
        const bool read = task.deliver(std::string{}) && read_all(opened.file, task);
        close(task.take_cancel_handle());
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
      pump);
  // A connection that ends early looks like the end of the file to
  // WinINet: what arrived must be what was announced.
  const bool whole = ok && !output_failed && (size < 0 || pacer.count() == size);
  if (begun) pacer.end(whole);
  if (refused && !task.aborted()) return FetchResult::cannot_resume;
  return whole ? FetchResult::complete : FetchResult::failed;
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
  if (!connection_ || task_.busy()) return FetchResult::failed;
  const auto connection = static_cast<HINTERNET>(connection_);
  // The server answered that it will not send the file (a missing file):
  // the only failure after which the login is still known to be good.
  bool refused_by_server = false;
  const auto open = [&] {
    OpenedFile opened;
    // Binary before anything else: a server may refuse SIZE and REST in
    // ASCII mode, the mode a login starts in. The size is asked for before
    // the file is opened, since the control connection is busy meanwhile.
    ftp_command(connection, L"TYPE I");
    opened.size = remote_size(connection, name);
    if (offset > 0) {
      if (opened.size >= 0 && offset > opened.size) {
        opened.refused_offset = true;
        return opened;
      }
      // The restart point holds for the next transfer command, the RETR
      // that opening the file sends after TYPE and PASV.
      if (!ftp_command(connection, L"REST " + std::to_wstring(offset))) {
        opened.refused_offset = last_reply_code() >= 500;
        return opened;
      }
    }
    opened.file = FtpOpenFileW(connection, win::widen(name).c_str(), GENERIC_READ,
                               FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0);
    if (!opened.file) {
      const int reply = last_reply_code();
      refused_by_server = reply >= 400;
      // 554: the offset is past what the server can give.
      opened.refused_offset = offset > 0 && reply == 554;
      // A server may keep the restart point for the next file.
      if (offset > 0 && refused_by_server) ftp_command(connection, L"REST 0");
    }
    return opened;
  };
  const FetchResult result = fetch_file(task_, open, out, events_, offset, pump_);
  const bool ended = task_.aborted() || quit_requested_;
  // An aborted or broken-off download leaves the connection in an unknown
  // state; the next download logs in afresh.
  if (ended || (result == FetchResult::failed && !refused_by_server)) drop_connection(false);
  return ended && result == FetchResult::complete ? FetchResult::failed : result;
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

void WinInetFtpClient::drop_connection(bool say_goodbye) {
  // Goodbye first on a healthy connection; closing the handle alone may
  // just close the socket.
  if (connection_ && say_goodbye && !task_.aborted())
    FtpCommandW(static_cast<HINTERNET>(connection_), FALSE, FTP_TRANSFER_TYPE_BINARY, L"QUIT", 0, nullptr);
  close(connection_);
  connection_ = nullptr;
  quit_requested_ = false;
}

WinInetHttpClient::WinInetHttpClient() : internet_(open_session()) {}

WinInetHttpClient::~WinInetHttpClient() { close(internet_); }

FetchResult WinInetHttpClient::download(const std::string& url, WriteStream& out, std::int64_t offset) {
  if (task_.busy() || !internet_) return FetchResult::failed;
  const auto open = [&] {
    OpenedFile opened;
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_KEEP_CONNECTION;
    const std::wstring range = offset > 0 ? L"Range: bytes=" + std::to_wstring(offset) + L"-\r\n" : L"";
    HINTERNET request = InternetOpenUrlW(static_cast<HINTERNET>(internet_), win::widen(url).c_str(),
                                         range.empty() ? nullptr : range.c_str(), static_cast<DWORD>(range.size()),
                                         flags, 0);
    if (!request) return opened;
    DWORD status = 0;
    DWORD length = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr))
      status = 0;
    const std::int64_t announced = whole_number(header_text(request, HTTP_QUERY_CONTENT_LENGTH));
    if (offset == 0) {
      if (status >= 200 && status < 300) {
        opened.file = request;
        opened.size = announced;
      }
    } else if (status == 206) {
      // Only the rest asked for may be appended.
      const ContentRange part = content_range(header_text(request, HTTP_QUERY_CONTENT_RANGE));
      if (part.first == offset) {
        opened.file = request;
        opened.size = part.total >= 0 ? part.total : announced >= 0 ? offset + announced : -1;
      } else {
        opened.refused_offset = true;
      }
    } else {
      // 200: the server ignored the range and sends the whole file, which
      // must not be appended; 416: the offset is past its end. Either way
      // the download starts over.
      opened.refused_offset = status == 200 || status == 416;
    }
    if (!opened.file) close(request);
    return opened;
  };
  return fetch_file(task_, open, out, events_, offset, pump_);
}

}  // namespace parelia::platform
