/*
 * Collects what a run did and writes it out as a JSON report. run_begins and run_ends bracket the
 * run and switch the change journal's recording on and off. family_begins opens a group that later
 * item and item_failed calls fill, and prompt records each question. json then assembles the
 * header, the families, the prompts and every change the journal holds. ReportingUi feeds both
 * prompt and the journal with each yes/no question, and answers yes without asking in plan mode.
 */
#include "app/run_report.h"

#include <cstdio>

#include "lib/json_text.h"

namespace parelia {

std::string iso_time(std::time_t when) {
  std::tm utc{};
  // Formatted in UTC with a trailing Z: a time of 0 gives 1970-01-01T00:00:00Z.
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

RunReport::RunReport(ChangeJournal& journal, bool plan, const InstallerState& state)
    : journal_(journal), plan_(plan), state_(state), started_(std::time(nullptr)) {}

void RunReport::run_begins() {
  ran_ = true;
  // Mode and installation are fixed when the run begins, so later changes to the state do not
  // alter the report.
  mode_ = state_.application_mode;
  installation_ = state_.installation_number;
  journal_.set_recording(true);
}

void RunReport::run_ends(bool success) {
  success_ = success;
  // The family is cleared before recording stops, so no change recorded later is tagged with the
  // last family.
  journal_.set_family("");
  journal_.set_recording(false);
}

void RunReport::family_begins(const std::string& family, const std::string& section) {
  families_.push_back({family, section, {}});
  journal_.set_family(family);
}

void RunReport::item(const std::string& text) {
  // Items that arrive before any family_begins are dropped.
  if (families_.empty()) return;
  families_.back().items.push_back({text});
}

void RunReport::item_failed(const std::string& prompt, bool go_on) {
  if (families_.empty()) return;
  auto& items = families_.back().items;
  // A failure before the item's own line (a missing count, say) is an item
  // of its own.
  if (items.empty() || items.back().outcome != "ok" || !items.back().prompt.empty()) items.push_back({prompt});
  // go_on picks "failed" when the run went on and "stopped" when it did not.
  items.back().outcome = go_on ? "failed" : "stopped";
  items.back().prompt = prompt;
}

void RunReport::prompt(const std::string& caption, const std::string& text, bool yes) {
  prompts_.push_back({caption, text, yes});
}

namespace {

std::string change_json(const Change& c) {
  std::string out = "{\"kind\": " + json_string(c.kind);
  auto field = [&out](const char* name, const std::string& value) {
    // Empty fields are left out, so each change carries its kind and only the fields it actually
    // has.
    if (!value.empty()) out += std::string(", \"") + name + "\": " + json_string(value);
  };
  field("family", c.family);
  field("path", c.path);
  field("from", c.from);
  field("state", c.state);
  field("database", c.database);
  field("section", c.section);
  field("key", c.key);
  field("text", c.text);
  return out + "}";
}

const char* result_of(int exit_status) {
  // Exit status 0 maps to success and 1 to failed; any other status counts as a start failure.
  switch (exit_status) {
    case 0: return "success";
    case 1: return "failed";
    default: return "start-failed";
  }
}

}  // namespace

std::string RunReport::json(int exit_status, int command_mode, std::time_t ended) const {
  const InstallerState& state = state_;
  // A negative value means not set: the mode falls back from the one recorded at run start to the
  // command-line mode, and then to the current state.
  const int mode = mode_ >= 0 ? mode_ : command_mode >= 0 ? command_mode : state.application_mode;
  const int installation = installation_ >= 0 ? installation_ : state.installation_number;
  std::string out = "{\n";
  out += "  \"report_version\": 1,\n";
  out += "  \"plan\": " + std::string(plan_ ? "true" : "false") + ",\n";
  out += "  \"installation\": " + std::to_string(installation) + ",\n";
  out += "  \"mode\": " + std::to_string(mode) + ",\n";
  out += "  \"definition_file\": " + json_string(state.definition_file_path) + ",\n";
  out += "  \"started\": " + json_string(iso_time(started_)) + ",\n";
  out += "  \"ended\": " + json_string(iso_time(ended)) + ",\n";
  out += "  \"script_ran\": " + std::string(ran_ ? "true" : "false") + ",\n";
  out += "  \"result\": " + json_string(result_of(exit_status)) + ",\n";
  out += "  \"exit_status\": " + std::to_string(exit_status) + ",\n";
  out += "  \"families\": [";
  for (std::size_t f = 0; f < families_.size(); ++f) {
    const Family& family = families_[f];
    out += std::string(f ? "," : "") + "\n    {\"name\": " + json_string(family.name) +
           ", \"section\": " + json_string(family.section) + ", \"items\": [";
    for (std::size_t i = 0; i < family.items.size(); ++i) {
      const Item& item = family.items[i];
      out += std::string(i ? ", " : "") + "{\"text\": " + json_string(item.text) +
             ", \"outcome\": " + json_string(item.outcome);
      if (!item.prompt.empty()) out += ", \"prompt\": " + json_string(item.prompt);
      out += "}";
    }
    out += "]}";
  }
  out += "\n  ],\n  \"prompts\": [";
  for (std::size_t p = 0; p < prompts_.size(); ++p)
    out += std::string(p ? "," : "") + "\n    {\"caption\": " + json_string(prompts_[p].caption) +
           ", \"text\": " + json_string(prompts_[p].text) +
           ", \"answer\": " + json_string(prompts_[p].yes ? "yes" : "no") + "}";
  out += "\n  ],\n  \"steps\": [";
  const auto& changes = journal_.changes();
  for (std::size_t s = 0; s < changes.size(); ++s)
    out += std::string(s ? "," : "") + "\n    " + change_json(changes[s]);
  out += "\n  ],\n";
  out += "  \"files_written\": " + std::to_string(journal_.files_written()) + ",\n";
  out += "  \"files_deleted\": " + std::to_string(journal_.files_deleted()) + "\n";
  return out + "}\n";
}

bool ReportingUi::ask_yes_no(const std::string& caption, const std::string& text) {
  // In plan mode nobody is asked and every question counts as yes; both the report and the journal
  // record the answer.
  const bool yes = plan_ ? true : inner_.ask_yes_no(caption, text);
  report_.prompt(caption, text, yes);
  journal_.add({.kind = "prompt", .state = yes ? "yes" : "no", .section = caption, .text = text});
  return yes;
}

}  // namespace parelia
