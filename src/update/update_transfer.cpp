#include "update/update_transfer.h"

#include <charconv>
#include <exception>
#include <limits>

#include "lib/paths.h"
#include "lib/url_escape.h"
#include "update/progress_text.h"

namespace parelia {
namespace {

constexpr const char* kCaption = "Sťahovanie súborov";
constexpr const char* kConnectQuestion = "Nepodarilo sa nadviazať spojenie. Mám sa o to pokúsiť znovu?";
constexpr const char* kDownloadQuestion =
    "Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?";
constexpr const char* kFailed = "Aktualizácia sa skončila s chybou.";

// After these the user may free some room and try again.
constexpr const char* kNoSpaceQuestion =
    "Na disku nie je dosť voľného miesta na stiahnutie súboru. Mám sa o to pokúsiť znovu?";

// Hashes the bytes of the partial file that a continued download builds on.
bool hash_file(platform::FileSystem& files, const std::string& path, Sha256& hash) {
  auto in = files.open_read(path);
  if (!in) return false;
  std::string buffer(256 * 1024, '\0');
  for (;;) {
    const std::int64_t got = in->read(buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) return true;
    hash.update(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::string setting(platform::Process& process, const char* name, const char* fallback) {
  auto value = process.environment(name);
  return value && !value->empty() ? *value : std::string(fallback);
}

}  // namespace

UpdateEndpoints update_endpoints(platform::Process& process) {
  UpdateEndpoints endpoints{setting(process, "PARELIA_FTP_HOST", PARELIA_FTP_HOST_DEFAULT),
                            setting(process, "PARELIA_HTTP_BASE", PARELIA_HTTP_BASE_DEFAULT)};
  const std::string cap = setting(process, "PARELIA_DOWNLOAD_CAP", "");
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(cap.data(), cap.data() + cap.size(), value);
  if (!cap.empty() && error == std::errc{} && end == cap.data() + cap.size() && value > 0)
    endpoints.download_cap = value;
  return endpoints;
}

bool is_bare_file_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

UpdateTransfer::UpdateTransfer(InstallerState& state, platform::FileSystem& files, platform::UserInterface& ui,
                               platform::Clock& clock, platform::FtpClient& ftp, platform::HttpClient& http,
                               UpdateWindow& window, UpdateEndpoints endpoints)
    : state_(state),
      files_(files),
      ui_(ui),
      clock_(clock),
      ftp_(ftp),
      http_(http),
      window_(window),
      endpoints_(std::move(endpoints)) {
  // While a client waits, the window keeps working; a close accepted
  // meanwhile ends the transfer.
  auto pump = [this] {
    clock_.process_pending();
    if (state_.abort_requested) {
      ftp_.abort();
      http_.abort();
    }
  };
  ftp_.set_pump(pump);
  http_.set_pump(pump);
  ftp_.set_events(this);
  http_.set_events(this);
}

UpdateTransfer::~UpdateTransfer() {
  ftp_.set_events(nullptr);
  http_.set_events(nullptr);
  ftp_.set_pump(nullptr);
  http_.set_pump(nullptr);
}

bool UpdateTransfer::give_up() {
  ui_.message_box("", kFailed);
  return false;
}

bool UpdateTransfer::Stiahni_subor(const std::string& name, const std::string& target, const std::string& sha256,
                                   std::uint64_t max_size) {
  // Every call starts with the partial file of an earlier run in doubt.
  continuing_ = false;
  const auto question = [this] { return failure_ == Failure::no_space ? kNoSpaceQuestion : kDownloadQuestion; };
  try {
    // A name with a folder part would put the file outside the package
    // folder: no download at all.
    if (!is_bare_file_name(name)) return give_up();
    if (state_.download_via_http) {
      for (;;) {
        if (Stiahni_http(endpoints_.http_base + url_escape(name), target, sha256, max_size)) return true;
        if (!ui_.ask_yes_no(kCaption, question())) return give_up();
      }
    }
    for (;;) {
      if (!Connect_Disconect_FTP(true)) {
        if (!ui_.ask_yes_no(kCaption, kConnectQuestion)) return give_up();
        continue;
      }
      for (;;) {
        if (Download_file(name, target, sha256, max_size)) return true;
        if (!ui_.ask_yes_no(kCaption, question())) return give_up();
        // With the control connection gone, trying again means connecting.
        if (!ftp_.connected()) break;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
}

bool UpdateTransfer::Connect_Disconect_FTP(bool connect) {
  try {
    if (connect) {
      if (state_.abort_requested) return false;
      if (!ftp_.connected()) ftp_.connect(endpoints_.ftp_host, kFtpUser, kFtpPassword);
      return ftp_.connected();
    }
    if (ftp_.connected()) {
      if (transfer_running) ftp_.abort();
      ftp_.quit();
    }
    return !ftp_.connected();
  } catch (const std::exception&) {
    return false;
  }
}

bool UpdateTransfer::Download_file(const std::string& name, const std::string& target, const std::string& sha256,
                                   std::uint64_t max_size) {
  failure_ = Failure::download;
  if (state_.abort_requested || !ftp_.connected()) return false;
  return receive_file(target, sha256, max_size, [&](platform::WriteStream& out, std::int64_t offset) {
    return ftp_.get(name, out, offset);
  });
}

bool UpdateTransfer::Stiahni_http(const std::string& url, const std::string& target, const std::string& sha256,
                                  std::uint64_t max_size) {
  failure_ = Failure::download;
  if (state_.abort_requested) return false;
  return receive_file(target, sha256, max_size, [&](platform::WriteStream& out, std::int64_t offset) {
    return http_.download(url, out, offset);
  });
}

platform::FetchResult UpdateTransfer::fetch_into(const std::string& partial, std::uint64_t limit, std::uint64_t offset, const Fetch& fetch,
                                                 Sha256* hash) {
  auto file = offset > 0 ? files_.open_append(partial) : files_.open_write(partial);
  if (!file) return offset > 0 ? platform::FetchResult::cannot_resume : platform::FetchResult::failed;
  if (hash && offset > 0 && !hash_file(files_, partial, *hash)) return platform::FetchResult::cannot_resume;
  DownloadGuard guard(*file, files_, folder_of(partial), limit, offset, hash);
  platform::FetchResult result = platform::FetchResult::failed;
  if (guard.room_to_begin()) {
    guard_ = &guard;
    resumed_at_ = static_cast<std::int64_t>(offset);
    result = fetch(guard, static_cast<std::int64_t>(offset));
    // Fewer bytes than announced is a broken transfer, kept to be continued.
    if (result == platform::FetchResult::complete && guard.short_of_announced())
      result = platform::FetchResult::failed;
    guard_ = nullptr;
    resumed_at_ = 0;
  }
  const bool closed = file->close();
  if (guard.stop() != DownloadGuard::Stop::none || !closed) {
    // Past a bound, or not written whole: nothing of it is kept.
    failure_ = guard.stop() == DownloadGuard::Stop::no_space ? Failure::no_space : Failure::download;
    files_.remove_file(partial);
    return platform::FetchResult::failed;
  }
  if (result != platform::FetchResult::complete) {
    // Kept only when there is something to continue, and somebody to
    // continue it: a closing window ends the run.
    const auto held = files_.stamp(partial);
    if (!held || held->size == 0 || state_.abort_requested) files_.remove_file(partial);
  }
  return result;
}

bool UpdateTransfer::receive_file(const std::string& target, const std::string& sha256, std::uint64_t max_size,
                                  const Fetch& fetch) {
  // Hidden, so that an unpacking count never sees it.
  const std::string name = target.substr(folder_of(target).size());
  const std::string partial = folder_of(target) + "." + name + ".part";
  const std::uint64_t limit = max_size > 0 ? max_size : endpoints_.download_cap;

  // A partial file is continued when this call broke it off, or when the
  // digest will tell whether the pieces belong together.
  std::uint64_t offset = 0;
  const auto held = files_.stamp(partial);
  if (held && (continuing_ || !sha256.empty()))
    offset = held->size;
  else if (held)
    files_.remove_file(partial);
  continuing_ = true;

  for (;;) {
    Sha256 hash;
    Sha256* hashing = sha256.empty() ? nullptr : &hash;
    const platform::FetchResult result = fetch_into(partial, limit, offset, fetch, hashing);
    if (result == platform::FetchResult::cannot_resume && offset > 0) {
      // The server starts only at the beginning: so do we, at once.
      offset = 0;
      continue;
    }
    if (result != platform::FetchResult::complete) return false;
    if (hashing && !same_digest(sha256, hash.hex_digest())) {
      files_.remove_file(partial);
      // A continued file that does not match is fetched whole once more;
      // a whole one that does not match is a failed download.
      if (offset == 0) return false;
      offset = 0;
      continue;
    }
    break;
  }
  if (files_.file_exists(target)) files_.remove_file(target);
  if (!files_.rename(partial, target)) {
    files_.remove_file(partial);
    return false;
  }
  continuing_ = false;
  return files_.file_exists(target);
}

void UpdateTransfer::work_begin(std::int64_t size) {
  IdFTP1WorkBegin(size);
  if (guard_) {
    guard_->announce(size);
    // Past a bound: stop now rather than at the next block.
    if (guard_->stop() != DownloadGuard::Stop::none) {
      ftp_.abort();
      http_.abort();
    }
  }
}

void UpdateTransfer::IdFTP1WorkBegin(std::int64_t size) {
  transfer_running = true;
  transfer_start = clock_.now_ms();
  transfer_speed = 0;
  transfer_size = size < 0 || size > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(size);
}

void UpdateTransfer::IdFTP1Work(std::int64_t count) {
  const double seconds = transfer_seconds(clock_.now_ms() - transfer_start);
  // Only what this download brought counts for the speed.
  if (seconds > 0) transfer_speed = static_cast<double>(count - resumed_at_) / 1024 / seconds;
  state_.progress_text = transfer_progress_text(count, transfer_size, transfer_speed);
  window_.Nastav_Okno(5);
  if (state_.abort_requested) {
    ftp_.abort();
    http_.abort();
  }
}

void UpdateTransfer::IdFTP1WorkEnd() {
  transfer_size = 0;
  transfer_running = false;
  transfer_speed = 0;
}

}  // namespace parelia
