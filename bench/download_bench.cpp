// One download through Stiahni_subor as the installer makes it: the libcurl
// FTP client with its pumped waits, and the progress page's files written
// on every work event. Usage: download_bench HOST NAME FOLDER [SHA256]
// (HOST "name:port"; the file lands in FOLDER/NAME, the page files beside
// it; with SHA256 the digest is checked, and a partial file FOLDER/.NAME.part
// left before is continued). Prints how many times the page was rebuilt;
// exits 0 on success.
#include <cstdio>
#include <string>

#include "lib/paths.h"
#include "platform/linux/console_ui.h"
#include "platform/linux/curl_transfer.h"
#include "platform/linux/glib_clock.h"
#include "platform/linux/linux_files.h"
#include "state/installer_state.h"
#include "update/update_transfer.h"
#include "update/update_window.h"
#include "wizard/wizard_page_builder.h"

namespace {

using namespace parelia;

// The window's part of a transfer: the progress page rebuilt on each event.
class PageWindow : public UpdateWindow {
 public:
  explicit PageWindow(PageBuilder& pages) : pages_(pages) {}
  int rebuilt = 0;
  void Nastav_Okno(std::uint8_t page) override {
    ++rebuilt;
    pages_.write_page(page);
  }
  void wait_with_messages(std::uint64_t) override {}
  std::string GetTempDir(bool) override { return {}; }
  bool Rozbal_subory(const std::string&, const std::string&) override { return false; }
  void close_window() override {}

 private:
  PageBuilder& pages_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: download_bench HOST NAME FOLDER [SHA256]\n");
    return 2;
  }
  platform::LinuxFileSystem files;
  platform::GlibClock clock;
  platform::ConsoleUi ui;
  InstallerState state;
  state.temp_dir = with_trailing_separator(argv[3]);
  state.page_file_number = std::to_string(1);
  state.current_page = 5;
  WizardPageBuilder pages(state, files);
  PageWindow window(pages);
  platform::CurlFtpClient ftp;
  platform::CurlHttpClient http;
  UpdateTransfer transfer(state, files, ui, clock, ftp, http, window, UpdateEndpoints{argv[1], {}});
  const std::string name = argv[2];
  const std::string target = state.temp_dir + name;
  const bool ok = transfer.Stiahni_subor(name, target, argc == 5 ? argv[4] : "");
  transfer.disconnect();
  std::fprintf(stderr, "page rebuilt %d times\n", window.rebuilt);
  return ok ? 0 : 1;
}
