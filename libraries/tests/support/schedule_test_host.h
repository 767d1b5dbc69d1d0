#pragma once
// A library host for the schedule tests that records every message and
// answers questions with a preset button.
#include <string>
#include <vector>

#include "libraries/library_host.h"

struct ScheduleTestHost : LibraryHost {
  struct Message {
    std::string text;
    int kind;  // icon of a message dialog, or the error kind of an error message
    bool error;
  };

  int ShowMessageDialog(const std::string& text, int buttons, int icon) override {
    (void)buttons;
    messages.push_back({text, icon, false});
    return answer;
  }
  int ShowErrorMessage(const std::string& text, int kind) override {
    messages.push_back({text, kind, true});
    return kResultOk;
  }
  void ShowStatus(const std::string& message, const std::string& detail) override {
    statuses.push_back(message + "|" + detail);
  }

  std::string LastText() const { return messages.empty() ? std::string() : messages.back().text; }

  int answer = kResultOk;
  std::vector<Message> messages;
  std::vector<std::string> statuses;
};
