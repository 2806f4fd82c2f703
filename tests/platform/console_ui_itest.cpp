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

// Names from disks and definition files reach the terminal only as text:
// every control character and every byte that is no UTF-8 is shown, in the
// messages, the status line and the progress line alike.
TEST(ConsoleText, ControlCharactersAreShownNotObeyed) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"C:\\\x1b]0;titulok\x07\x1b[2J", "C:\\^[]0;titulok^G^[[2J"},
      {"riadok\r\nďalší\t\x7f", "riadok^M^Jďalší^I^?"},
      {std::string("nul\0a", 5), "nul^@a"},
      {"csi \xc2\x9b" "2J a \xc2\xa0 medzera", "csi M-^[2J a \xc2\xa0 medzera"},
      {"zlé \x9b\xff\xc3 \xe2\x82 koniec \xf0\x9f\x98\x80", "zlé \\x9B\\xFF\\xC3 \\xE2\\x82 koniec \xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Terminal terminal(200);
    ASSERT_NE(terminal.file(), nullptr);
    std::FILE* out = std::tmpfile();
    ConsoleUi ui(stdin, out, terminal.file());
    ui.show_progress(0, c.text);
    ui.show_status(c.text, c.text);
    ui.message_box(c.text, c.text, MessageKind::plain);
    ui.hide_progress();
    const std::string bar = kClear + "[....................]   0 % " + c.shown;
    EXPECT_EQ(terminal.take(), bar + kClear + "[" + c.shown + "] " + c.shown + "\r\n" + bar + kClear + bar + kClear);
    std::rewind(out);
    char text[512] = {};
    std::fread(text, 1, sizeof text - 1, out);
    EXPECT_EQ(std::string(text), "[" + c.shown + "] " + c.shown + "\n");
    std::fclose(out);
  }
}

}  // namespace
}  // namespace parelia::platform
