#include "platform/linux/console_ui.h"

namespace parelia::platform {

void ConsoleUi::print(const std::string& caption, const std::string& text) {
  std::fprintf(out_, "[%s] %s\n", (caption.empty() ? title_ : caption).c_str(), text.c_str());
  std::fflush(out_);
}

void ConsoleUi::message_box(const std::string& caption, const std::string& text, MessageKind) {
  print(caption, text);
}

bool ConsoleUi::ask_yes_no(const std::string& caption, const std::string& text) {
  print(caption, text);
  char line[256];
  if (!std::fgets(line, sizeof line, in_)) return false;
  const char c = line[0];
  return c == 'a' || c == 'A' || c == 'y' || c == 'Y';
}

void ConsoleUi::show_status(const std::string& caption, const std::string& text) {
  std::fprintf(err_, "[%s] %s\n", caption.c_str(), text.c_str());
  std::fflush(err_);
}

}  // namespace parelia::platform
