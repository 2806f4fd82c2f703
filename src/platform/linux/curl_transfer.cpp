#include "platform/linux/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace parelia::platform {
namespace {

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Larger blocks than curl's default: fewer calls per megabyte on a LAN.
constexpr long kBufferSize = 256 * 1024;
// A server that sends nothing for this long is given up; the user can
// always close the window earlier.
constexpr long kStallSeconds = 60;

size_t write_block(char* data, size_t size, size_t count, void* download) {
  const size_t bytes = size * count;
  return static_cast<CurlDownload*>(download)->receive(data, bytes) ? bytes : 0;
}

// A certificate authority named by the environment, as curl's own tool and
// OpenSSL read it; otherwise libcurl's built-in system store applies.
void trust_store_options(CURL* easy) {
  const char* bundle = std::getenv("CURL_CA_BUNDLE");
  if (!bundle || !*bundle) bundle = std::getenv("SSL_CERT_FILE");
  if (bundle && *bundle) curl_easy_setopt(easy, CURLOPT_CAINFO, bundle);
  const char* folder = std::getenv("SSL_CERT_DIR");
  if (folder && *folder) curl_easy_setopt(easy, CURLOPT_CAPATH, folder);
}

// Results that say the server will not start where the file left off.
bool refused_resume(CURLcode result, CURL* easy) {
  if (result == CURLE_RANGE_ERROR || result == CURLE_BAD_DOWNLOAD_RESUME || result == CURLE_FTP_COULDNT_USE_REST)
    return true;
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return result == CURLE_HTTP_RETURNED_ERROR && status == 416;
}

void common_options(CURL* easy, const std::string& url) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
}

// Failures after which the control connection is still good for the next
// file; any other failure leaves it in doubt, so it is dropped.
bool connection_survives(CURLcode result) {
  switch (result) {
    case CURLE_OK:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
      return true;
    default:
      return false;
  }
}

}  // namespace

CurlSession::CurlSession() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CurlSession::~CurlSession() { close_connections(); }

int CurlSession::perform(void* easy_ptr) {
  CURL* easy = static_cast<CURL*>(easy_ptr);
  if (!multi_) multi_ = curl_multi_init();
  CURLM* multi = static_cast<CURLM*>(multi_);
  if (!multi || curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  abort_requested_ = false;
  busy_ = true;
  CURLcode result = CURLE_OK;
  std::int64_t last_pump = now_ms();
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    bool done = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
        done = true;
      }
    }
    if (done) break;
    if (abort_requested_) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    const std::int64_t wait = kPumpIntervalMs - (now_ms() - last_pump);
    if (wait > 0) curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
    if (now_ms() - last_pump >= kPumpIntervalMs) {
      // The pump may close the window, which aborts through abort().
      if (pump_) pump_();
      last_pump = now_ms();
    }
  }
  // Removing an unfinished transfer closes its connection.
  curl_multi_remove_handle(multi, easy);
  busy_ = false;
  return result;
}

void CurlSession::close_connections() {
  if (!multi_ || busy_) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  // The goodbye runs on the cache's own handle, which takes its response
  // time-out from the handle added last: a handle that is never run lends
  // it the short one, so a server that stopped answering is left after
  // kQuitWaitMs instead of the two minutes curl waits by default.
  if (CURL* lender = curl_easy_init()) {
    curl_easy_setopt(lender, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(kQuitWaitMs / 1000));
    curl_easy_setopt(lender, CURLOPT_NOSIGNAL, 1L);
    if (curl_multi_add_handle(multi, lender) == CURLM_OK) curl_multi_remove_handle(multi, lender);
    curl_easy_cleanup(lender);
  }
  curl_multi_cleanup(multi);
  multi_ = nullptr;
}

bool CurlDownload::receive(const char* data, std::size_t size) {
  if (session_.aborted()) return false;
  if (!begun_) {
    begun_ = true;
    // The length of what this request brings; the file is that and the
    // part held already.
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    last_event_ms_ = now_ms();
    if (events_) events_->work_begin(length < 0 ? -1 : length + offset_);
  }
  if (size > 0 && !out_.write(data, size)) {
    output_failed_ = true;
    return false;
  }
  received_ += static_cast<std::int64_t>(size);
  if (now_ms() - last_event_ms_ >= kWorkEventIntervalMs) {
    last_event_ms_ = now_ms();
    if (events_) events_->work(received_);
  }
  return !session_.aborted();
}

void CurlDownload::finish(bool complete) {
  if (complete && !begun_) receive(nullptr, 0);  // an empty file still has its events
  if (begun_ && events_) {
    if (complete) events_->work(received_);
    events_->work_end();
  }
}

CurlFtpClient::~CurlFtpClient() { drop_connection(); }

void* CurlFtpClient::make_request(const std::string& url) {
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  common_options(easy, url);
  curl_easy_setopt(easy, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, password_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  return easy;
}

bool CurlFtpClient::connect(const std::string& host, const std::string& user, const std::string& password) {
  if (session_.busy()) return false;
  const std::string base = "ftp://" + host + "/";
  if (connected_ && base == base_url_ && user == user_ && password == password_) return true;
  drop_connection();
  base_url_ = base;
  user_ = user;
  password_ = password;
  // A request without a body logs in and stays in the login folder; the
  // connection it leaves in the cache is the one the downloads use.
  CURL* easy = static_cast<CURL*>(make_request(base_url_));
  if (!easy) return false;
  curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  const int result = session_.perform(easy);
  curl_easy_cleanup(easy);
  connected_ = result == CURLE_OK && !session_.aborted() && !quit_requested_;
  if (!connected_) drop_connection();
  return connected_;
}

FetchResult CurlFtpClient::get(const std::string& name, WriteStream& out, std::int64_t offset) {
  if (!connected_ || session_.busy()) return FetchResult::failed;
  char* escaped = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
  if (!escaped) return FetchResult::failed;
  CURL* easy = static_cast<CURL*>(make_request(base_url_ + escaped));
  curl_free(escaped);
  if (!easy) return FetchResult::failed;
  CurlDownload download(session_, easy, out, events_, offset);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_block);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
  if (offset > 0) curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));

  const CURLcode result = static_cast<CURLcode>(session_.perform(easy));
  const bool aborted = session_.aborted() || quit_requested_;
  const bool ok = result == CURLE_OK && !download.output_failed() && !aborted;
  download.finish(ok);
  const bool no_resume = !ok && !aborted && offset > 0 && refused_resume(result, easy);
  curl_easy_cleanup(easy);
  if (aborted || !connection_survives(result)) drop_connection();
  if (no_resume) return FetchResult::cannot_resume;
  return ok ? FetchResult::complete : FetchResult::failed;
}

void CurlFtpClient::abort() {
  if (session_.busy()) session_.abort();
}

void CurlFtpClient::quit() {
  if (session_.busy()) {
    // Inside the wait of a download: end it, and let it close the
    // connection on its way out.
    quit_requested_ = true;
    session_.abort();
    return;
  }
  drop_connection();
}

void CurlFtpClient::drop_connection() {
  session_.close_connections();
  connected_ = false;
  quit_requested_ = false;
}

FetchResult CurlHttpClient::download(const std::string& url, WriteStream& out, std::int64_t offset) {
  if (session_.busy()) return FetchResult::failed;
  CURL* easy = curl_easy_init();
  if (!easy) return FetchResult::failed;
  CurlDownload download(session_, easy, out, events_, offset);
  common_options(easy, url);
  trust_store_options(easy);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_block);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
  if (offset > 0) curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
  const CURLcode result = static_cast<CURLcode>(session_.perform(easy));
  const bool aborted = session_.aborted();
  const bool ok = result == CURLE_OK && !download.output_failed() && !aborted;
  download.finish(ok);
  const bool no_resume = !ok && !aborted && offset > 0 && refused_resume(result, easy);
  curl_easy_cleanup(easy);
  // Each download stands alone; nothing is kept for the next one.
  session_.close_connections();
  if (no_resume) return FetchResult::cannot_resume;
  return ok ? FetchResult::complete : FetchResult::failed;
}

}  // namespace parelia::platform
