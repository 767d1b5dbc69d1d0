/*
 * Implements ProgramInterface over plain public members, so code written against that interface
 * runs with no window and a test can set up or inspect the state behind it. Opening or saving a
 * model goes through CountingFiles to the shared model, and the current path follows only on
 * success. Messages reach the recording presenter and log through the message service, while
 * redraws and finished calculations just raise counters. The constructor links the undo store and
 * status bar to their members before a test can use them.
 */
#pragma once
// The program the interpreter's tests and benchmarks run it on: a real
// model, undo store, element library (the one the program comes with),
// dispatcher, message service with a recording error log, and a status bar
// that keeps its texts. Files read and write through a small fake (a count
// of objects per path).
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"
#include "commands/file_types.h"
#include "commands/message_catalogue.h"
#include "commands/model_file_io.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/tests/support/recording_status.h"
#include "commands/user_settings.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "model/undo_store.h"

namespace olx::scripting::testing {

struct RecordingLog : olx::app::ErrorLog {
  void AddMessage(const std::string& text) override { lines.push_back(text); }
  // Drops the lines but counts the call, so a test can tell a log that was cleared from one that
  // was never written to.
  void Reset() override {
    lines.clear();
    ++resets;
  }
  std::vector<std::string> lines;
  int resets = 0;
};

using olx::app::testing::RecordingStatus;

struct AnsweringPresenter : olx::app::MessagePresenter {
  // Answers OK at once, so a question never waits for a user; only the text is kept.
  int Present(const std::string&, const std::string& text, const olx::app::ButtonLayout&, int) override {
    shown.push_back(text);
    return olx::app::kResultOk;
  }
  std::vector<std::string> shown;
};

// Model files as a count of objects per path; a path under "/fail" cannot
// be written or read.
struct CountingFiles : olx::app::ModelFileIO {
  bool Read(const std::string& path, Model3DClass& model) override {
    std::ifstream in(path);
    int objects = 0;
    // A refused path, a missing file or one without a leading number returns before NewModel, so
    // the model keeps its contents. A file holding "3" gives a new model with three kWall objects.
    if (path.rfind("/fail", 0) == 0 || !(in >> objects)) return false;
    model.NewModel();
    for (int i = 0; i < objects; ++i) model.AddObject(kWall, 0);
    return true;
  }
  bool Write(const std::string& path, Model3DClass& model) override {
    // Refused before the stream is opened, since opening it would truncate an existing file.
    if (path.rfind("/fail", 0) == 0) return false;
    std::ofstream out(path);
    out << model.GetObjectCount();
    written.push_back(path);
    // OpenModelFile refuses while this is nonzero, so a save makes the next open possible.
    model.modified = 0;
    return bool(out);
  }
  std::vector<std::string> written;
};

class TestProgram : public olx::app::ProgramInterface {
 public:
  TestProgram() {
    undo.SetModel(&model);
    undo.SetLibraries(&library, &schedules);
    status.SetDisplay(&display);
    // The path is joined at compile time, so the build has to define the macro as a string
    // literal.
    library.LoadLibraryFile(ORIELUX_SOURCE_DATA_DIR "/libraries/ORIELUX z520.lib", 0);
  }
  Model3DClass& Model() override { return model; }
  UndoClass& Undo() override { return undo; }
  LibraryClass& Library() override { return library; }
  ScheduleClass& Schedules() override { return schedules; }
  AnalysisClass& Analysis() override { return analysis; }
  // Both functions are dropped uncalled.
  void SetShadingTableAccess(std::function<bool(std::vector<std::uint8_t>&)>,
                             std::function<bool(const std::vector<std::uint8_t>&)>) override {}
  olx::app::CommandDispatcher& Dispatcher() override { return dispatcher; }
  olx::app::MessageService& Messages() override { return messages; }
  olx::app::StatusProgress& Status() override { return status; }
  olx::app::UserSettings& Settings() override { return settings; }
  olx::app::HelpService* Help() override { return nullptr; }
  WorkFeedback& Feedback() override { return analysis.Feedback(); }
  // Hands out the test's own pointer, so the test must keep that object alive while it is in use.
  const LocationData* Climate() override { return climate; }
  void RedrawViews() override { ++redraws; }
  void CalculationEnded() override { ++calculationsEnded; }
  void AddListener(olx::app::InterfaceListener*) override {}
  void RemoveListener(olx::app::InterfaceListener*) override {}
  const std::string& CurrentFile() const override { return currentFile; }
  olx::app::ModelFileIO* ModelFiles() override { return &files; }
  // The loaded climate; none unless a test sets one.
  const LocationData* climate = nullptr;
  void AddModelChunkOwner(ModelChunkOwner*) override {}
  void RemoveModelChunkOwner(ModelChunkOwner*) override {}
  olx::app::ForeignFileRegistry& ForeignFiles() override { return foreign; }
  bool OpenModelFile(const std::string& path) override {
    // A test that has changed the model must save it or clear the flag before opening another
    // file.
    if (model.modified) return false;  // the question would keep the model
    if (!files.Read(path, model)) return false;
    currentFile = path;
    return true;
  }
  bool SaveModelFileAs(const std::string& path) override {
    if (!files.Write(path, model)) return false;
    currentFile = path;
    return true;
  }
  ProjectInfo* ProjectInformation() override { return &project; }
  // Gives the address of the member, so what a caller writes there stays for the test to read.
  std::int32_t* PartLOptions() override { return &partL; }

  Model3DClass model;
  UndoClass undo;
  LibraryClass library;
  ScheduleClass schedules;
  // Members are built in declaration order, so the model has to stay declared above this one.
  AnalysisClass analysis{&model};
  olx::app::CommandDispatcher dispatcher;
  RecordingLog log;
  AnsweringPresenter presenter;
  // Takes addresses of the presenter, the log and a field of the model, which therefore have to be
  // declared earlier and outlive it.
  olx::app::MessageService messages{&presenter, &log, &model.remoteCommand};
  RecordingStatus display;
  olx::app::StatusProgress status;
  olx::app::UserSettings settings;
  CountingFiles files;
  olx::app::ForeignFileRegistry foreign;
  ProjectInfo project;
  std::int32_t partL = 0;
  std::string currentFile;
  int redraws = 0;
  int calculationsEnded = 0;
};

}  // namespace olx::scripting::testing
