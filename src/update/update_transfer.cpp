#include "update/update_transfer.h"

#include <exception>
#include <limits>

#include "lib/paths.h"
#include "update/progress_text.h"
#include "update/sha256.h"

namespace parelia {
namespace {

constexpr const char* kCaption = "Sťahovanie súborov";
constexpr const char* kConnectQuestion = "Nepodarilo sa nadviazať spojenie. Mám sa o to pokúsiť znovu?";
constexpr const char* kDownloadQuestion =
    "Nepodarilo sa stiahnuť súbor z internetu. Mám sa o to pokúsiť znovu?";
constexpr const char* kFailed = "Aktualizácia sa skončila s chybou.";

// Passes the bytes on and, when asked, hashes them on the way.
class HashingStream : public platform::WriteStream {
 public:
  HashingStream(platform::WriteStream& out, bool hash) : out_(out), hash_(hash) {}
  bool write(const void* data, std::size_t size) override {
    if (hash_) sha_.update(data, size);
    return out_.write(data, size);
  }
  bool close() override { return out_.close(); }
  std::string hex_digest() { return sha_.hex_digest(); }

 private:
  platform::WriteStream& out_;
  bool hash_;
  Sha256 sha_;
};

std::string setting(platform::Process& process, const char* name, const char* fallback) {
  auto value = process.environment(name);
  return value && !value->empty() ? *value : std::string(fallback);
}

}  // namespace

UpdateEndpoints update_endpoints(platform::Process& process) {
  return {setting(process, "PARELIA_FTP_HOST", PARELIA_FTP_HOST_DEFAULT),
          setting(process, "PARELIA_HTTP_BASE", PARELIA_HTTP_BASE_DEFAULT)};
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
}

UpdateTransfer::~UpdateTransfer() {
  ftp_.set_events(nullptr);
  ftp_.set_pump(nullptr);
  http_.set_pump(nullptr);
}

bool UpdateTransfer::give_up() {
  ui_.message_box("", kFailed);
  return false;
}

bool UpdateTransfer::Stiahni_subor(const std::string& name, const std::string& target, const std::string& sha256) {
  try {
    // A name with a folder part would put the file outside the package
    // folder: no download at all.
    if (!is_bare_file_name(name)) return give_up();
    if (state_.download_via_http) {
      for (;;) {
        if (Stiahni_http(endpoints_.http_base + name, target, sha256)) return true;
        if (!ui_.ask_yes_no(kCaption, kDownloadQuestion)) return give_up();
      }
    }
    for (;;) {
      if (!Connect_Disconect_FTP(true)) {
        if (!ui_.ask_yes_no(kCaption, kConnectQuestion)) return give_up();
        continue;
      }
      for (;;) {
        if (Download_file(name, target, sha256)) return true;
        if (!ui_.ask_yes_no(kCaption, kDownloadQuestion)) return give_up();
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

bool UpdateTransfer::Download_file(const std::string& name, const std::string& target, const std::string& sha256) {
  if (state_.abort_requested || !ftp_.connected()) return false;
  return receive_file(target, sha256, [&](platform::WriteStream& out) { return ftp_.get(name, out); });
}

bool UpdateTransfer::Stiahni_http(const std::string& url, const std::string& target, const std::string& sha256) {
  if (state_.abort_requested) return false;
  return receive_file(target, sha256, [&](platform::WriteStream& out) { return http_.download(url, out); });
}

bool UpdateTransfer::receive_file(const std::string& target, const std::string& sha256,
                                  const std::function<bool(platform::WriteStream&)>& fetch) {
  // Hidden, so that an unpacking count never sees it.
  const std::string name = target.substr(folder_of(target).size());
  const std::string partial = folder_of(target) + "." + name + ".part";
  files_.remove_file(partial);
  auto file = files_.open_write(partial);
  if (!file) return false;
  HashingStream out(*file, !sha256.empty());
  bool ok = fetch(out);
  ok = file->close() && ok;
  if (ok && !sha256.empty() && !same_digest(sha256, out.hex_digest())) ok = false;
  if (ok) {
    if (files_.file_exists(target)) files_.remove_file(target);
    ok = files_.rename(partial, target);
  }
  if (!ok) files_.remove_file(partial);
  return ok && files_.file_exists(target);
}

void UpdateTransfer::IdFTP1WorkBegin(std::int64_t size) {
  transfer_running = true;
  transfer_start = clock_.now_ms();
  transfer_speed = 0;
  transfer_size = size < 0 || size > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(size);
}

void UpdateTransfer::IdFTP1Work(std::int64_t count) {
  const double seconds = transfer_seconds(clock_.now_ms() - transfer_start);
  if (seconds > 0) transfer_speed = static_cast<double>(count) / 1024 / seconds;
  state_.progress_text = transfer_progress_text(count, transfer_size, transfer_speed);
  window_.Nastav_Okno(5);
  if (state_.abort_requested) ftp_.abort();
}

void UpdateTransfer::IdFTP1WorkEnd() {
  transfer_size = 0;
  transfer_running = false;
  transfer_speed = 0;
}

}  // namespace parelia
