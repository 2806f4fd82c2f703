// A scripted user interface: records every message and status change, and
// answers Yes/No questions from a queue (No when the queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace parelia::testing {

struct ShownMessage {
  std::string kind;  // "message", "question", "status", "status-hidden"
  std::string caption;
  std::string text;
};

class FakeUi : public platform::UserInterface {
 public:
  bool display = true;
  std::deque<bool> answers;  // answers for the next questions, in order
  std::vector<ShownMessage> shown;
  bool status_visible = false;
  std::string title;

  bool has_display() override { return display; }
  void message_box(const std::string& caption, const std::string& text,
                   platform::MessageKind) override {
    shown.push_back({"message", caption, text});
  }
  bool ask_yes_no(const std::string& caption, const std::string& text) override {
    shown.push_back({"question", caption, text});
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void show_status(const std::string& caption, const std::string& text) override {
    status_visible = true;
    shown.push_back({"status", caption, text});
  }
  void hide_status() override {
    status_visible = false;
    shown.push_back({"status-hidden", "", ""});
  }
  void set_application_title(const std::string& t) override { title = t; }

  // Texts of the messages and questions only, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& m : shown)
      if (m.kind == "message" || m.kind == "question") out.push_back(m.text);
    return out;
  }
};

}  // namespace parelia::testing
