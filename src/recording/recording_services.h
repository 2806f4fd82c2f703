// Recorders of the registry, program starts and SQL statements: each records
// what a run asks of it (see change_journal.h) and either passes it on to
// the real service (a run with a report) or answers as if it had succeeded
// (a plan): a plan starts no program, writes no registry value and sends
// nothing to a database server.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/process.h"
#include "platform/shell.h"
#include "platform/sql.h"
#include "recording/change_journal.h"

namespace parelia {

class RecordingRegistry final : public platform::Registry {
 public:
  // `real` may be null (no registry store): a plan still records.
  RecordingRegistry(platform::Registry* real, ChangeJournal& journal, bool apply)
      : real_(real), journal_(journal), apply_(apply) {}
  std::optional<std::string> read_value(platform::RegistryHive hive, const std::string& key,
                                        const std::string& name) override;
  bool write_value(platform::RegistryHive hive, const std::string& key, const std::string& name,
                   const std::string& value) override;

 private:
  platform::Registry* real_;
  ChangeJournal& journal_;
  bool apply_;
  std::map<std::tuple<int, std::string, std::string>, std::string> written_;
};

class RecordingProcess final : public platform::Process {
 public:
  RecordingProcess(platform::Process& real, ChangeJournal& journal, bool apply)
      : real_(real), journal_(journal), apply_(apply) {}
  std::string program_path() override { return real_.program_path(); }
  std::vector<std::string> arguments() override { return real_.arguments(); }
  std::optional<std::string> environment(const std::string& name) override { return real_.environment(name); }
  bool create_marker(const std::string& name) override { return real_.create_marker(name); }
  void release_markers() override { real_.release_markers(); }
  void set_environment(const std::string& name, const std::optional<std::string>& value) override {
    real_.set_environment(name, value);
  }
  void broadcast(const std::string& name) override { real_.broadcast(name); }
  platform::ProgramStart start_program(const std::string& path, const std::vector<std::string>& arguments) override;
  bool open_document(const std::string& path) override;
  void on_termination(std::function<void()> handler) override { real_.on_termination(std::move(handler)); }

 private:
  platform::Process& real_;
  ChangeJournal& journal_;
  bool apply_;
};

class RecordingSqlConnection final : public platform::SqlConnection {
 public:
  RecordingSqlConnection(platform::SqlConnection& real, ChangeJournal& journal, bool apply)
      : real_(real), journal_(journal), apply_(apply) {}
  void open(const std::string& connection_string, const std::string& user, const std::string& password) override;
  void close() override;
  bool is_open() const override { return apply_ ? real_.is_open() : open_; }
  platform::SqlRows query(const std::string& text, int timeout_seconds) override;
  void execute(const std::string& text, int timeout_seconds) override;

 private:
  platform::SqlConnection& real_;
  ChangeJournal& journal_;
  bool apply_;
  bool open_ = false;
  std::string database_;
};

// The database a connection string names (Initial Catalog or Database);
// empty when it names none.
std::string connection_database(const std::string& connection_string);

}  // namespace parelia
