/*
 * Each change is added to the ChangeJournal. With apply set, the real service acts first, and a
 * failed registry write, start or document open is not recorded. A plan remembers its registry
 * writes so later reads in the same run see them.
 */
#include "recording/recording_services.h"

#include "lib/command_line.h"
#include "lib/connection_string.h"
#include "lib/text_case.h"

namespace parelia {
namespace {

// The journal's section text: machine gives HKEY_LOCAL_MACHINE, every other hive gives
// HKEY_CURRENT_USER.
const char* hive_name(platform::RegistryHive hive) {
  return hive == platform::RegistryHive::machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// A program of a plan: it has ended as soon as it is asked.
class EndedProgram final : public platform::RunningProgram {
 public:
  // Ignores the timeout and reports the program as ended, so a plan never blocks waiting on it.
  bool wait(std::uint32_t) override { return true; }
};

// Journal text of the arguments, joined by single spaces and not quoted: {"/s", "x"} gives "/s x",
// and no arguments give an empty text.
std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& a : arguments) text += (text.empty() ? "" : " ") + a;
  return text;
}

}  // namespace

std::optional<std::string> RecordingRegistry::read_value(platform::RegistryHive hive, const std::string& key,
                                                         const std::string& name) {
  if (!apply_) {
    // Plan only: key and name are case-folded, so a value written under Run/Foo is found again as
    // run/FOO.
    auto it = written_.find({static_cast<int>(hive), fold_case(key), fold_case(name)});
    if (it != written_.end()) return it->second;
  }
  // When nothing was written in this run, or in apply mode, the real store answers, or nullopt
  // when there is none.
  return real_ ? real_->read_value(hive, key, name) : std::nullopt;
}

bool RecordingRegistry::write_value(platform::RegistryHive hive, const std::string& key, const std::string& name,
                                    const std::string& value) {
  if (apply_) {
    if (!real_ || !real_->write_value(hive, key, name, value)) return false;
  } else {
    written_[{static_cast<int>(hive), fold_case(key), fold_case(name)}] = value;
  }
  journal_.add({.kind = "registry", .path = key, .section = hive_name(hive), .key = name, .text = value});
  return true;
}

platform::ProgramStart RecordingProcess::start_program(const std::string& path,
                                                       const std::vector<std::string>& arguments) {
  if (apply_) {
    platform::ProgramStart started = real_.start_program(path, arguments);
    // Only a program that actually started is recorded.
    if (started.program) journal_.add({.kind = "program", .path = path, .text = joined(arguments)});
    return started;
  }
  journal_.add({.kind = "program", .path = path, .text = joined(arguments)});
  return {std::make_unique<EndedProgram>(), {}};
}

bool RecordingProcess::open_document(const std::string& path) {
  if (apply_ && !real_.open_document(path)) return false;
  journal_.add({.kind = "document", .path = path});
  return true;
}

std::string connection_database(const std::string& connection_string) {
  // When both keywords appear, the later pair wins: "Database=a;Initial Catalog=b" yields "b".
  std::string database;
  for (const auto& [keyword, value] : split_connection_string(connection_string))
    if (equals_ignore_case(keyword, "Initial Catalog") || equals_ignore_case(keyword, "Database")) database = value;
  return database;
}

void RecordingSqlConnection::open(const std::string& connection_string, const std::string& user,
                                  const std::string& password) {
  database_ = connection_database(connection_string);
  if (apply_) {
    real_.open(connection_string, user, password);
    return;
  }
  // Only a plan tracks open_; in apply mode is_open asks the real connection.
  open_ = true;
}

void RecordingSqlConnection::close() {
  open_ = false;
  if (apply_) real_.close();
}

platform::SqlRows RecordingSqlConnection::query(const std::string& text, int timeout_seconds) {
  if (apply_) {
    platform::SqlRows rows = real_.query(text, timeout_seconds);
    // Recorded only after the real query has returned; a plan answers with no rows.
    journal_.add({.kind = "query", .database = database_, .text = text});
    return rows;
  }
  journal_.add({.kind = "query", .database = database_, .text = text});
  return {};
}

void RecordingSqlConnection::execute(const std::string& text, int timeout_seconds) {
  if (apply_) real_.execute(text, timeout_seconds);
  journal_.add({.kind = "sql", .database = database_, .text = text});
}

}  // namespace parelia
