// The progress line of the console on a real terminal (a pseudo-terminal),
// and its absence when standard error is a file.
#include "platform/linux/console_ui.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace parelia::platform {
namespace {

class Terminal {
 public:
  explicit Terminal(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    file_ = ::fdopen(slave_, "w");
  }
  ~Terminal() {
    if (file_) std::fclose(file_);
    if (master_ >= 0) ::close(master_);
  }
  std::FILE* file() const { return file_; }
  // Everything written to the terminal since the last call.
  std::string take() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* file_ = nullptr;
};

const std::string kClear = "\r\033[K";

TEST(ConsoleProgress, OneLineRedrawnInPlaceAroundMessages) {
  Terminal terminal(60);
  ASSERT_NE(terminal.file(), nullptr);
  std::FILE* in = std::tmpfile();
  std::fputs("a\n", in);
  std::rewind(in);
  std::FILE* out = std::tmpfile();
  ConsoleUi ui(in, out, terminal.file());

  ui.show_progress(50, "Kopírujem súbor: C:\\Parelia\\Bin\\velmi_dlhy_nazov_suboru.exe");
  // 29 columns of bar and percent, the text cut to leave the last column free.
  EXPECT_EQ(terminal.take(),
            kClear + "[##########..........]  50 % Kopírujem súbor: C:\\Parelia\\Bi");

  ui.message_box("CHYBA", "Niečo sa stalo", MessageKind::plain);
  EXPECT_EQ(terminal.take(), kClear + kClear + "[##########..........]  50 % Kopírujem súbor: C:\\Parelia\\Bi");

  EXPECT_TRUE(ui.ask_yes_no("CHYBA", "Mám pokračovať?"));
  ui.show_progress(100, "Hotovo");
  ui.hide_progress();
  EXPECT_EQ(terminal.take(), kClear + kClear + "[##########..........]  50 % Kopírujem súbor: C:\\Parelia\\Bi" +
                                 kClear + "[####################] 100 % Hotovo" + kClear);
  ui.message_box("", "Koniec", MessageKind::plain);
  EXPECT_EQ(terminal.take(), "");  // no line to clear or draw any more

  std::rewind(out);
  char text[256] = {};
  std::fread(text, 1, sizeof text - 1, out);
  EXPECT_EQ(std::string(text), "[CHYBA] Niečo sa stalo\n[CHYBA] Mám pokračovať?\n[Inštalátor] Koniec\n");
  std::fclose(in);
  std::fclose(out);
}

TEST(ConsoleProgress, LeftOutWhenStandardErrorIsNoTerminal) {
  std::FILE* err = std::tmpfile();
  std::FILE* out = std::tmpfile();
  ConsoleUi ui(stdin, out, err);
  ui.show_progress(30, "Vykonávam proces");
  ui.show_status("Inštalačný modul", "Inicializuje sa modul");
  ui.hide_progress();
  std::rewind(err);
  char text[256] = {};
  std::fread(text, 1, sizeof text - 1, err);
  EXPECT_EQ(std::string(text), "[Inštalačný modul] Inicializuje sa modul\n");
  std::fclose(err);
  std::fclose(out);
}

}  // namespace
}  // namespace parelia::platform
