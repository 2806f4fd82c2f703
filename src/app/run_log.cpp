/*
 * Keeps the run log and masks passwords in it. RunLog::write stamps each text with the local time
 * from the clock, passes it through mask_passwords and appends it as one line. LoggedUi writes
 * each message, status line and question to that log before handing it to the wrapped interface,
 * and logs each answer after it comes back.
 */
#include "app/run_log.h"

#include <cctype>
#include <ctime>

namespace parelia {
namespace {

bool keyword_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the value of "<keyword>=" ends: a value quoted with '...', "..." or
// {...} ends at its closing quote (doubled quotes inside), any other at ';'.
std::size_t value_end(const std::string& text, std::size_t pos) {
  // For pos at the quote of 'a''b';x, the doubled '' is skipped and the end is just after the
  // closing quote, at the ';'; an unclosed quote runs to the end of the text.
  const char open = pos < text.size() ? text[pos] : '\0';
  if (open != '\'' && open != '"' && open != '{') {
    const std::size_t semi = text.find(';', pos);
    return semi == std::string::npos ? text.size() : semi;
  }
  const char close = open == '{' ? '}' : open;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    if (text[i] != close) continue;
    if (i + 1 < text.size() && text[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

}  // namespace

std::string mask_passwords(const std::string& text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A keyword must start a word: a letter, digit or underscore just before i skips the position,
    // so OLDPWD= or mypassword= is left as it is.
    if (i > 0 && keyword_char(text[i - 1])) continue;
    std::size_t length = 0;
    for (const char* keyword : {"password", "pwd"}) {
      const std::string k = keyword;
      if (text.size() - i < k.size()) continue;
      bool same = true;
      for (std::size_t j = 0; j < k.size() && same; ++j)
        same = std::tolower(static_cast<unsigned char>(text[i + j])) == k[j];
      if (same) length = k.size();
    }
    if (length == 0) continue;
    std::size_t eq = i + length;
    while (eq < text.size() && text[eq] == ' ') ++eq;
    // Only spaces may stand around '=': "PWD = secret;x" becomes "PWD = ***;x", with the text
    // before the value copied unchanged.
    if (eq >= text.size() || text[eq] != '=') continue;
    std::size_t value = eq + 1;
    while (value < text.size() && text[value] == ' ') ++value;
    const std::size_t end = value_end(text, value);
    out.append(text, copied, value - copied);
    out += "***";
    copied = end;
    // Scanning resumes at the end of the masked value, so nothing inside the value is searched
    // again.
    i = end > i ? end - 1 : i;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

RunLog::RunLog(platform::FileSystem& files, platform::Clock& clock, std::string path)
    : files_(files), clock_(clock), path_(std::move(path)) {}

void RunLog::write(const std::string& text) {
  if (path_.empty()) return;
  // The stamp comes from the injected clock, converted to local time.
  std::time_t now = static_cast<std::time_t>(clock_.unix_time());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  std::string line = stamp;
  for (char c : mask_passwords(text)) line += (c == '\r' || c == '\n') ? ' ' : c;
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
  // The answer is logged as its own line, after the wrapped interface returns it.
  log_.write(yes ? "-> Áno" : "-> Nie");
  return yes;
}

void LoggedUi::show_status(const std::string& caption, const std::string& text) {
  log_.write(captioned(caption, text));
  inner_.show_status(caption, text);
}

}  // namespace parelia
