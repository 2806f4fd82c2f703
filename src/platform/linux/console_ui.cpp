#include "platform/linux/console_ui.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "lib/console_progress.h"

namespace parelia::platform {
namespace {

// Columns of the terminal behind `file`; 80 when it does not say.
int terminal_columns(std::FILE* file) {
  winsize size{};
  if (::ioctl(::fileno(file), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The length of the well-formed UTF-8 sequence at text[i], 0 when the bytes
// there are not one.
std::size_t utf8_length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

// `text` as the terminal may receive it: control characters in caret
// notation ("^[" for ESC, "^?" for DEL, "M-^[" for the 8-bit CSI) and bytes
// that are no UTF-8 as "\xNN", so that a name from a disk or a definition
// file can neither move the cursor, clear the screen nor change colours.
std::string visible(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = utf8_length(text, i); length == 0) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += "M-^";
      out += static_cast<char>((static_cast<unsigned char>(text[i + 1]) - 0x80) ^ 0x40);
      i += 2;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace

ConsoleUi::ConsoleUi(std::FILE* in, std::FILE* out, std::FILE* err)
    : in_(in), out_(out), err_(err), err_is_terminal_(::isatty(::fileno(err)) == 1) {}

void ConsoleUi::print(const std::string& caption, const std::string& text) {
  clear_progress();
  std::fprintf(out_, "[%s] %s\n", visible(caption.empty() ? title_ : caption).c_str(), visible(text).c_str());
  std::fflush(out_);
}

void ConsoleUi::message_box(const std::string& caption, const std::string& text, MessageKind) {
  print(caption, text);
  draw_progress();
}

bool ConsoleUi::read_line(std::string& line) {
  const int fd = ::fileno(in_);
  cancelled_ = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, pump_ ? 50 : -1);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      char c;
      const ssize_t n = ::read(fd, &c, 1);
      if (n <= 0) return !line.empty();
      if (c == '\n') return true;
      line += c;
      continue;
    }
    if (pump_) pump_();
    if (cancelled_) return false;
  }
}

bool ConsoleUi::ask_yes_no(const std::string& caption, const std::string& text) {
  print(caption, text);
  std::string line;
  const bool answered = read_line(line);
  draw_progress();
  if (!answered || line.empty()) return false;
  const char c = line[0];
  return c == 'a' || c == 'A' || c == 'y' || c == 'Y';
}

void ConsoleUi::show_status(const std::string& caption, const std::string& text) {
  clear_progress();
  std::fprintf(err_, "[%s] %s\n", visible(caption).c_str(), visible(text).c_str());
  std::fflush(err_);
  draw_progress();
}

void ConsoleUi::show_progress(int percent, const std::string& text) {
  if (!err_is_terminal_) return;
  progress_active_ = true;
  progress_percent_ = std::clamp(percent, 0, 100);
  progress_text_ = visible(text);
  draw_progress();
}

void ConsoleUi::hide_progress() {
  clear_progress();
  progress_active_ = false;
}

void ConsoleUi::clear_progress() {
  if (!progress_drawn_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  progress_drawn_ = false;
}

void ConsoleUi::draw_progress() {
  if (!progress_active_) return;
  const std::string line = "\r\033[K" + console_progress_line(progress_percent_, progress_text_, terminal_columns(err_));
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
  progress_drawn_ = true;
}

}  // namespace parelia::platform
