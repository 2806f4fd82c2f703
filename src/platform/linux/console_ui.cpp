#include "platform/linux/console_ui.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace parelia::platform {

void ConsoleUi::print(const std::string& caption, const std::string& text) {
  std::fprintf(out_, "[%s] %s\n", (caption.empty() ? title_ : caption).c_str(), text.c_str());
  std::fflush(out_);
}

void ConsoleUi::message_box(const std::string& caption, const std::string& text, MessageKind) {
  print(caption, text);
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
  if (!read_line(line) || line.empty()) return false;
  const char c = line[0];
  return c == 'a' || c == 'A' || c == 'y' || c == 'Y';
}

void ConsoleUi::show_status(const std::string& caption, const std::string& text) {
  std::fprintf(err_, "[%s] %s\n", caption.c_str(), text.c_str());
  std::fflush(err_);
}

}  // namespace parelia::platform
