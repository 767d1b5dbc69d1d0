/*
 * Message boxes and file dialogs both end in a script that records the request and then takes the
 * next answer from the front of a queue, so tests queue answers in the order the questions come.
 * FilesFixtureParts connects the pieces by address, which makes the order of its members matter.
 */
#pragma once
// A model with the program's message service and model files, a sample
// model to read, and scripted answers for message boxes and file dialogs.
#include <deque>
#include <string>
#include <vector>

#include "commands/message_catalogue.h"
#include "app/project_files.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

namespace olx::app::testing {

struct ScriptedBoxes : MessagePresenter {
  std::deque<int> answers;
  std::vector<std::string> texts;
  std::vector<int> kinds;
  int Present(const std::string&, const std::string& text, const ButtonLayout&, int kind) override {
    texts.push_back(text);
    kinds.push_back(kind);
    // An unscripted box counts as OK, so a test that wants a refusal must queue one.
    if (answers.empty()) return kResultOk;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool SawText(const std::string& part) const {
    for (const auto& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};

struct LogLines : ErrorLog {
  std::vector<std::string> lines;
  void AddMessage(const std::string& t) override { lines.push_back(t); }
};

// File dialog answers, in order; each request is kept.
struct ScriptedDialogs {
  std::deque<FileDialogAnswer> answers;
  std::vector<FileDialogRequest> requests;
  void Install() {
    // The installed function keeps this pointer, so the object must stay where it is until its
    // destructor takes the function out again.
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      requests.push_back(r);
      if (answers.empty()) return FileDialogAnswer{};
      FileDialogAnswer a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  void Answer(int index, const std::string& path) { answers.push_back({index, path}); }
  ~ScriptedDialogs() { SetFileDialogFunction(nullptr); }
};

inline std::string SamplePath(const std::string& name) {
  return olx::testing::SourceDir() + "/data/samples/" + name + ".olx";
}
inline std::string TestPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

struct FilesFixtureParts {
  Model3DClass model;
  RecordingInterface ui;
  ScriptedBoxes boxes;
  LogLines log;
  // Takes the addresses of boxes, log and a field of model, all declared above it and so destroyed
  // after it.
  MessageService messages{&boxes, &log, &model.remoteCommand};
  LibraryClass elements;
  ProjectFiles files{elements, ""};

  FilesFixtureParts() {
    // The interface and the message sink are set first, so both are in place when NewModel runs.
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
  }
};

}  // namespace olx::app::testing
