#include "app/run_log.h"

#include <ctime>

namespace parelia {

RunLog::RunLog(platform::FileSystem& files, platform::Clock& clock, std::string path)
    : files_(files), clock_(clock), path_(std::move(path)) {}

void RunLog::write(const std::string& text) {
  if (path_.empty()) return;
  std::time_t now = static_cast<std::time_t>(clock_.unix_time());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  std::string line = stamp;
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  line += '\n';
  files_.append_file(path_, line);
}

namespace {

std::string captioned(const std::string& caption, const std::string& text) {
  return caption.empty() ? text : "[" + caption + "] " + text;
}

}  // namespace

void LoggedUi::message_box(const std::string& caption, const std::string& text,
                           platform::MessageKind kind) {
  log_.write(captioned(caption, text));
  inner_.message_box(caption, text, kind);
}

bool LoggedUi::ask_yes_no(const std::string& caption, const std::string& text) {
  log_.write(captioned(caption, text));
  bool yes = inner_.ask_yes_no(caption, text);
  log_.write(yes ? "-> Áno" : "-> Nie");
  return yes;
}

void LoggedUi::show_status(const std::string& caption, const std::string& text) {
  log_.write(captioned(caption, text));
  inner_.show_status(caption, text);
}

}  // namespace parelia
