/*
 * Prints messages, questions and status lines around one progress line on standard error. Each
 * output first erases that line with clear_progress and then redraws it with draw_progress, so
 * text never lands inside the bar. Questions read the input descriptor under poll, so a pump that
 * is set runs every 50 ms while the wait lasts.
 */
#include "platform/linux/console_ui.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "lib/console_progress.h"
#include "lib/terminal_text.h"

namespace parelia::platform {
namespace {

// Columns of the terminal behind `file`; 80 when it does not say.
int terminal_columns(std::FILE* file) {
  winsize size{};
  // ioctl fails on a pipe or a file, and a width of 0 columns is rejected too; both give 80.
  if (::ioctl(::fileno(file), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

ConsoleUi::ConsoleUi(std::FILE* in, std::FILE* out, std::FILE* err)
    : in_(in), out_(out), err_(err), err_is_terminal_(::isatty(::fileno(err)) == 1) {}

void ConsoleUi::print(const std::string& caption, const std::string& text) {
  clear_progress();
  std::fprintf(out_, "[%s] %s\n", terminal_text(caption.empty() ? title_ : caption).c_str(),
               terminal_text(text).c_str());
  std::fflush(out_);
}

void ConsoleUi::message_box(const std::string& caption, const std::string& text, MessageKind) {
  print(caption, text);
  draw_progress();
}

bool ConsoleUi::read_line(std::string& line) {
  const int fd = ::fileno(in_);
  // Reset on entry, so only a cancel that comes during this wait ends it.
  cancelled_ = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // With a pump, wake every 50 ms to run it; without one, block until input arrives.
    const int ready = ::poll(&p, 1, pump_ ? 50 : -1);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      char c;
      const ssize_t n = ::read(fd, &c, 1);
      // At the end of input or on a read error, a partial line still counts as an answer, e.g. "y"
      // with no newline.
      if (n <= 0) return !line.empty();
      if (c == '\n') return true;
      line += c;
      continue;
    }
    // Reached on a timeout or an interrupted poll.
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
  std::fprintf(err_, "[%s] %s\n", terminal_text(caption).c_str(), terminal_text(text).c_str());
  std::fflush(err_);
  draw_progress();
}

void ConsoleUi::show_progress(int percent, const std::string& text) {
  if (!err_is_terminal_) return;
  progress_active_ = true;
  // For example 130 becomes 100 and -5 becomes 0.
  progress_percent_ = std::clamp(percent, 0, 100);
  progress_text_ = terminal_text(text);
  draw_progress();
}

void ConsoleUi::hide_progress() {
  clear_progress();
  progress_active_ = false;
}

void ConsoleUi::clear_progress() {
  if (!progress_drawn_) return;
  // Carriage return, then erase to the end of the line.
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
