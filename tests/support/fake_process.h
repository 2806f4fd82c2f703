// A scripted process: a chosen program path and arguments, markers held by
// other processes for a number of probes, and a record of the broadcasts and
// opened documents; started programs end after a chosen number of waits.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace parelia::testing {

class FakeProcess : public platform::Process {
 public:
  std::string program = "/opt/parelia/instalator";
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  // Marker name -> how many more probes find it held by another process
  // (-1: for ever).
  std::map<std::string, int> held_by_others;
  std::vector<std::string> probes;  // every create_marker, in order
  std::vector<std::string> broadcasts;
  int markers_released = 0;
  std::vector<std::string> opened_documents;
  std::function<void()> termination_handler;

  struct StartedProgram {
    std::string path;
    std::vector<std::string> arguments;
  };
  std::vector<StartedProgram> started;
  // Waits a started program takes to end (each wait one slice of the caller).
  std::uint32_t program_waits = 0;
  std::uint32_t waits = 0;  // every wait call, over all programs
  // When set, starting fails with this text.
  std::optional<std::string> start_error;
  // Started programs turn out, at their end, to be documents that no
  // application could open.
  bool opening_fails = false;

  std::string program_path() override { return program; }
  std::vector<std::string> arguments() override { return args; }
  std::optional<std::string> environment(const std::string& name) override {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  bool create_marker(const std::string& name) override {
    probes.push_back(name);
    auto it = held_by_others.find(name);
    if (it == held_by_others.end() || it->second == 0) return false;
    if (it->second > 0) --it->second;
    return true;
  }
  void release_markers() override { ++markers_released; }
  void set_environment(const std::string& name, const std::optional<std::string>& value) override {
    if (value) env[name] = *value; else env.erase(name);
  }
  void broadcast(const std::string& name) override { broadcasts.push_back(name); }
  platform::ProgramStart start_program(const std::string& path,
                                       const std::vector<std::string>& arguments) override {
    platform::ProgramStart result;
    if (start_error) {
      result.error = *start_error;
      return result;
    }
    started.push_back({path, arguments});
    result.program = std::make_unique<Program>(*this, program_waits, opening_fails);
    return result;
  }
  bool open_document(const std::string& path) override {
    opened_documents.push_back(path);
    return true;
  }
  void on_termination(std::function<void()> handler) override { termination_handler = std::move(handler); }

 private:
  class Program : public platform::RunningProgram {
   public:
    Program(FakeProcess& owner, std::uint32_t waits_left, bool fails)
        : owner_(owner), left_(waits_left), fails_(fails) {}
    bool wait(std::uint32_t) override {
      ++owner_.waits;
      if (left_ == 0) return true;
      --left_;
      return left_ == 0;
    }
    bool failed_to_start() override { return fails_ && left_ == 0; }

   private:
    FakeProcess& owner_;
    std::uint32_t left_;
    bool fails_;
  };
};

}  // namespace parelia::testing
