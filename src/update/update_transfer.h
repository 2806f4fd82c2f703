// Downloads from the update server by bare file name, over FTP (with the
// progress page and the retry questions) or over HTTP, as the definition
// file chose for the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/transfer.h"
#include "platform/ui.h"
#include "state/installer_state.h"
#include "lib/sha256.h"
#include "update/download_guard.h"
#include "update/transfer_client.h"
#include "update/update_window.h"

namespace parelia {

// The update server's built-in FTP account.
inline constexpr const char* kFtpUser = "qz418276";
inline constexpr const char* kFtpPassword = "brelok";

// Where the update server is: the build's settings unless the environment
// variables PARELIA_FTP_HOST and PARELIA_HTTP_BASE say otherwise.
struct UpdateEndpoints {
  std::string ftp_host;   // "name" or "name:port"
  std::string http_base;  // the file name is appended directly, escaped
  // The most a download may bring when the server announces no size (the
  // build's PARELIA_DOWNLOAD_CAP unless PARELIA_DOWNLOAD_CAP says otherwise).
  std::uint64_t download_cap = PARELIA_DOWNLOAD_CAP_DEFAULT;
};
UpdateEndpoints update_endpoints(platform::Process& process);

// True for a name the server may give for a file of the package folder: not
// empty, not "." or "..", without '/', '\' or ':'.
bool is_bare_file_name(const std::string& name);

class UpdateTransfer : public TransferClient, private platform::TransferEvents {
 public:
  UpdateTransfer(InstallerState& state, platform::FileSystem& files, platform::UserInterface& ui,
                 platform::Clock& clock, platform::FtpClient& ftp, platform::HttpClient& http,
                 UpdateWindow& window, UpdateEndpoints endpoints);
  ~UpdateTransfer() override;
  UpdateTransfer(const UpdateTransfer&) = delete;
  UpdateTransfer& operator=(const UpdateTransfer&) = delete;

  // Fetches the server file `name` into `target`, asking whether to try
  // again after every failure. When `sha256` is given, a file with another
  // digest counts as a failed download. The file appears under `target` only
  // when complete; it grows in a hidden partial file beside it, which a
  // second attempt continues where the server allows (a partial file found
  // at the start is continued only for a file with a digest). No download
  // brings more than `max_size` bytes (0: the cap), more than the server
  // announced, or so much that too little room would be left on the disk.
  // Returns true when it arrived; false after "Aktualizácia sa skončila s
  // chybou." (the user gave up, or the name is no bare name).
  bool Stiahni_subor(const std::string& name, const std::string& target, const std::string& sha256 = {},
                     std::uint64_t max_size = 0);
  // true: makes sure the client is logged in (fails at once while a close
  // is under way); false: ends a running transfer and says goodbye. Returns
  // connected, respectively not connected.
  bool Connect_Disconect_FTP(bool connect);
  // One FTP download over the open connection; false when not connected.
  bool Download_file(const std::string& name, const std::string& target, const std::string& sha256 = {},
                     std::uint64_t max_size = 0);
  // One HTTP download.
  bool Stiahni_http(const std::string& url, const std::string& target, const std::string& sha256 = {},
                    std::uint64_t max_size = 0);

  // The work events of the FTP client.
  void IdFTP1WorkBegin(std::int64_t size);
  void IdFTP1Work(std::int64_t count);
  void IdFTP1WorkEnd();

  // TransferClient: the window's close request.
  void disconnect() override { Connect_Disconect_FTP(false); }

  // Transfer state, meaningful between the begin and end events.
  bool transfer_running = false;
  std::int32_t transfer_size = 0;
  std::uint64_t transfer_start = 0;  // on the clock, milliseconds
  double transfer_speed = 0;

 private:
  // Why the last download failed: the question that follows depends on it.
  enum class Failure { download, no_space };

  void work_begin(std::int64_t size) override;
  void work(std::int64_t count) override { IdFTP1Work(count); }
  void work_end() override { IdFTP1WorkEnd(); }

  using Fetch = std::function<platform::FetchResult(platform::WriteStream&, std::int64_t offset)>;
  // Lets `fetch` write into the hidden partial file beside `target`
  // (continuing it when it may), checks the bounds and the digest, and only
  // then puts the file in place.
  bool receive_file(const std::string& target, const std::string& sha256, std::uint64_t max_size,
                    const Fetch& fetch);
  // One pass of `fetch` into `partial`, from byte `offset` on.
  platform::FetchResult fetch_into(const std::string& partial, std::uint64_t limit, std::uint64_t offset,
                                   const Fetch& fetch, Sha256* hash);
  bool give_up();

  InstallerState& state_;
  platform::FileSystem& files_;
  platform::UserInterface& ui_;
  platform::Clock& clock_;
  platform::FtpClient& ftp_;
  platform::HttpClient& http_;
  UpdateWindow& window_;
  UpdateEndpoints endpoints_;

  // The partial file of an earlier attempt at the same file may be
  // continued; one found at the start of Stiahni_subor only with a digest.
  bool continuing_ = false;
  Failure failure_ = Failure::download;
  // The bounds of the running download, told the announced size.
  DownloadGuard* guard_ = nullptr;
  // Bytes held before the running download began (they count for the
  // percentage, not for the speed).
  std::int64_t resumed_at_ = 0;
};

}  // namespace parelia
