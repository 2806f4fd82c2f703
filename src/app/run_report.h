// The report of one run (--report FILE) and the plan of one (--plan): the
// installation, mode, times, result and exit status, each step family's
// items with their outcome, every prompt with its answer, every change the
// run made (or would make) in order, and the counts of files written and
// deleted. Its JSON schema is docs/run-report.schema.json.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/run_observer.h"
#include "platform/ui.h"
#include "recording/change_journal.h"
#include "state/installer_state.h"

namespace parelia {

class RunReport final : public RunObserver {
 public:
  RunReport(ChangeJournal& journal, bool plan, const InstallerState& state);

  void run_begins() override;
  void run_ends(bool success) override;
  void family_begins(const std::string& family, const std::string& section) override;
  void item(const std::string& text) override;
  void item_failed(const std::string& prompt, bool go_on) override;

  // Every question of the run, wherever it was asked.
  void prompt(const std::string& caption, const std::string& text, bool yes);
  // The end of the program: the document in JSON.
  // `command_mode` is the mode the command line gave (-1: none), for a run
  // that ended before its script.
  std::string json(int exit_status, int command_mode, std::time_t ended) const;

 private:
  struct Item {
    std::string text{};
    std::string outcome = "ok";  // "ok", "failed" (went on), "stopped" (No)
    std::string prompt{};
  };
  struct Family {
    std::string name;
    std::string section;
    std::vector<Item> items;
  };
  struct Prompt {
    std::string caption;
    std::string text;
    bool yes = false;
  };

  ChangeJournal& journal_;
  bool plan_;
  const InstallerState& state_;
  // The mode and installation of the script run, taken when it begins (a
  // run may set the mode to 255 on its way out).
  int mode_ = -1;
  int installation_ = -1;
  std::time_t started_;
  bool ran_ = false;
  bool success_ = false;
  std::vector<Family> families_;
  std::vector<Prompt> prompts_;
};

// A user interface whose questions go into the report and the journal. In a
// plan nobody is asked: every question counts as answered Yes, so the plan
// shows what follows it.
class ReportingUi final : public platform::UserInterface {
 public:
  ReportingUi(platform::UserInterface& inner, RunReport& report, ChangeJournal& journal, bool plan)
      : inner_(inner), report_(report), journal_(journal), plan_(plan) {}
  bool has_display() override { return inner_.has_display(); }
  void message_box(const std::string& caption, const std::string& text, platform::MessageKind kind) override {
    inner_.message_box(caption, text, kind);
  }
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_status(const std::string& caption, const std::string& text) override { inner_.show_status(caption, text); }
  void hide_status() override { inner_.hide_status(); }
  void set_application_title(const std::string& title) override { inner_.set_application_title(title); }
  void show_progress(int percent, const std::string& text) override {
    if (!plan_) inner_.show_progress(percent, text);
  }
  void hide_progress() override { inner_.hide_progress(); }

 private:
  platform::UserInterface& inner_;
  RunReport& report_;
  ChangeJournal& journal_;
  bool plan_;
};

// ISO 8601 UTC: "2026-01-31T08:05:09Z".
std::string iso_time(std::time_t when);

}  // namespace parelia
