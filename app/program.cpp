#include "app/program.h"

#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/command_table.h"
#include "app/model_file_io.h"
#include "common/app_title.h"
#include "common/escape.h"
#include "common/file_helpers.h"
#include "common/private_folder.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "libraries/library_host.h"

namespace olx::app {
namespace {

// The element library's messages and notices through the program's own.
class ProgramLibraryHost : public LibraryHost {
 public:
  ProgramLibraryHost(MessageService& messages, Model3DClass& model) : messages_(messages), model_(model) {}
  int ShowMessageDialog(const std::string& text, int buttons, int icon) override {
    return messages_.Show(text, buttons, icon);
  }
  int ShowErrorMessage(const std::string& text, int kind) override {
    return messages_.ShowErrorMessage(text, kind);
  }
  void ShowStatus(const std::string& message, const std::string& detail) override {
    model_.ShowStatus(message.empty() ? nullptr : message.c_str(), detail.empty() ? nullptr : detail.c_str());
  }
  void UpdateInterface(int code) override { model_.UpdateInterface(code); }
  void SetModelModified(bool always) override {
    if (always || model_.GetObjectCount() > 0) model_.SetModified(1);
  }
  std::int32_t* WriteErrorFlag() override { return &model_.writeError; }

 private:
  MessageService& messages_;
  Model3DClass& model_;
};

}  // namespace

OrieluxProgram::OrieluxProgram()
    : messages_(nullptr, nullptr, &model_.remoteCommand),
      interface_(model_, messages_, status_, dispatcher_) {
  model_.SetInterface(&interface_);
  model_.SetMessageSink(&messages_);
  undo_.SetModel(&model_);  // also the model's undo sink
  undo_.SetLibraries(&library_, nullptr);
  undo_.SetHost(&undoSettings_);
  interface_.resetUndo = [this] { undo_.Reset(); };
  libraryHost_ = std::make_unique<ProgramLibraryHost>(messages_, model_);
  library_.SetHost(libraryHost_.get());
  dispatcher_.Hooks().calculationRunning = [] { return IsCalculationRunning() != 0; };
  dispatcher_.Hooks().busyChanged = [this](bool busy) { dde_.SetBusy(busy); };
  dispatcher_.Hooks().report = [this](const std::string& text) {
    if (messages_.IsRemote())
      messages_.LogMessage(text);
    else
      status_.ShowStatus(text.c_str(), "");
  };
  dde_.showStatus = [this](const char* m, const char* d) { model_.ShowStatus(m, d); };
  BindCommands();
}

bool OrieluxProgram::UndoSettings::WriteSettingsSnapshot(std::vector<uint8_t>& out) {
  auto bytes = EncodeSettingsSnapshot(CurrentUserSettings());
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool OrieluxProgram::UndoSettings::ReadSettingsSnapshot(const std::vector<uint8_t>& in) {
  UserSettings restored = CurrentUserSettings();
  if (!DecodeSettingsSnapshot(in.data(), in.size(), restored)) return false;
  CurrentUserSettings() = restored;
  ApplyUserSettings(restored, program_.model_);
  return true;
}

OrieluxProgram::~OrieluxProgram() {
  dde_.Shutdown();
  RemoveUndoFolder();
}

StartupSettings OrieluxProgram::Start(bool ctrlHeld, int zoneItemHeight) {
  SetApplicationTitle(kApplicationTitle);
  SetSettingsKey(kProgramSettingsKey);
  SunPosition.SetHour(12.0f);

  // The install folder (a registered folder, else the program's own).
  char folder[260] = {};
  GetAppInstallPath(kProgramName, folder, sizeof folder);
  installFolder_ = folder;
  TrimTrailingBackslashes(installFolder_);
  while (installFolder_.size() > 1 && installFolder_.back() == '/') installFolder_.pop_back();
  sharedData_ = SharedDataFolder();

  UserSettings& settings = CurrentUserSettings();
  LoadUserSettings(settings, installFolder_);
  ApplyUserSettings(settings, model_);
  StartupSettings startup = ReadStartupSettings(ctrlHeld, installFolder_, sharedData_, zoneItemHeight);
  // "StorePos" decides whether places are stored (the preferences' box).
  model_.SetOption(kOptionStorePlaces, startup.storePlaces != 0 ? 1 : 0);
  settings.options = model_.options;

  // Holding Ctrl leaves the recent-file list empty for this run.
  LoadRecentFiles(recent_, ctrlHeld ? Qt::ControlModifier : Qt::NoModifier);
  dde_.Initialize(kServiceName);  // without it the program runs on, unreachable

  model_.NewModel();
  libraryPath_ = startup.materialLibraryPath;
  library_.LoadLibraryFile(libraryPath_, 0);
  settings.materialLibrary = ReadSettingText("User_MaterialLibrary", ".");
  settings.exportMaterials = startup.exportMaterials;

  // This run's undo levels live in a folder of its own in the private run
  // folder; they are removed when the program closes.
  const std::string& run = CurrentRunFolder();
  if (!run.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(run + "/undo", ec);
    if (!ec) undoFolder_ = run + "/undo";
  }
  if (!undoFolder_.empty()) undo_.SetFolder(undoFolder_);
  model_.UpdateInterface(kEvZones);
  return startup;
}

bool OrieluxProgram::CloseQuery() { return model_.FreeModel() != 0; }

void OrieluxProgram::RemoveUndoFolder() {
  if (undoFolder_.empty()) return;
  undo_.Reset();  // deletes this run's level files
  std::error_code ec;
  std::filesystem::remove_all(undoFolder_, ec);
  undoFolder_.clear();
}

void OrieluxProgram::Shutdown(const CloseSettings& values) {
  CloseSettings v = values;
  v.storePlaces = model_.IsOptionSet(kOptionStorePlaces);
  WriteCloseSettings(v);
  SaveRecentFiles(recent_);
  RemoveUndoFolder();
  model_.ShowStatus("Closing DDE Services", "Please wait...");
  dde_.Shutdown();
}

std::string OrieluxProgram::Caption() const {
  if (currentFile_.empty()) return kApplicationTitle;
  return std::string(kApplicationTitle) + " - " + std::filesystem::path(currentFile_).filename().string();
}

bool OrieluxProgram::OpenModelFile(const std::string& path) {
  if (!files_) {
    messages_.ShowErrorMessage(path, 8);
    return false;
  }
  // The current model is asked first: a refused save question keeps it.
  if (model_.modified && model_.QuerySave() == 0) return false;
  int modified = model_.modified;
  model_.modified = 0;
  if (!files_->Read(path, model_)) {
    model_.modified = modified;
    return false;
  }
  currentFile_ = path;
  model_.modified = 0;
  PushRecentFile(recent_, path);
  if (hooks_.setCaption) hooks_.setCaption(Caption());
  model_.UpdateInterface(kEvNewModel);
  model_.UpdateInterface(kEvObjectCounts);
  status_.ShowStatus(nullptr, nullptr);
  return true;
}

bool OrieluxProgram::SaveModelFileAs(const std::string& path) {
  if (!files_ || path.empty()) return false;
  if (!files_->Write(path, model_)) return false;
  currentFile_ = path;
  PushRecentFile(recent_, path);
  model_.modified = 0;
  if (hooks_.setCaption) hooks_.setCaption(Caption());
  return true;
}

int OrieluxProgram::RunCommandLine(const std::string& line, const std::function<void(int, int)>& setPosition) {
  CommandLineActions actions;
  actions.fileExists = [](const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
  };
  actions.openModel = [this](const std::string& p) { return OpenModelFile(p); };
  actions.setPosition = setPosition;
  return ParseCommandLine(line, actions);
}

int OrieluxProgram::NewModel() {
  if (!model_.NewModel()) return 0;  // the save question was refused
  LoadUserSettings(CurrentUserSettings(), installFolder_);
  ApplyUserSettings(CurrentUserSettings(), model_);
  library_.LoadLibraryFile(ResolveMaterialLibrary(CurrentUserSettings().materialLibrary, sharedData_), 1);
  currentFile_.clear();
  if (hooks_.setCaption) hooks_.setCaption(Caption());
  model_.UpdateInterface(kEvNewModel);
  model_.UpdateInterface(kEvObjectCounts);
  if (hooks_.redraw) hooks_.redraw();
  return 1;
}

int OrieluxProgram::Save(bool askName) {
  std::string path = currentFile_;
  if (askName || path.empty()) {
    if (!hooks_.chooseFile || messages_.IsRemote()) return 0;
    path = hooks_.chooseFile("Save Model As...", GetFileFilter(1) + GetFileFilter(99), true);
    if (path.empty()) return 0;
    if (std::filesystem::path(path).extension().empty()) path += ".olx";
  }
  return SaveModelFileAs(path) ? 1 : 0;
}

void OrieluxProgram::BindCommands() {
  CommandDispatcher& d = dispatcher_;
  // The file commands' refusals still answer 1 to their caller where the
  // command ends directly with 1; the new model refused returns 0 so that a
  // script can tell.
  d.Bind(1000, [this](int) { return Direct(NewModel()); });
  d.Bind(1010, [this](int) {
    if (!hooks_.chooseFile || messages_.IsRemote()) return Direct(0);
    std::string path = hooks_.chooseFile("Open Model File...", GetFileFilter(1) + GetFileFilter(99), false);
    return Direct(!path.empty() && OpenModelFile(path) ? 1 : 0);
  });
  d.Bind(1011, [this](int) { return Direct(Save(false)); });
  d.Bind(1014, [this](int) { return Direct(Save(false)); });
  d.Bind(1012, [this](int) { return Direct(Save(true)); });
  d.Bind(1030, [this](int) { return Recorded(hooks_.showPreferences ? hooks_.showPreferences() : 0); });
  d.Bind(1090, [this](int) {
    if (hooks_.closeWindow) hooks_.closeWindow();
    return Direct(1);
  });
  d.Bind(2000, [this](int) {
    undo_.Undo();
    if (hooks_.redraw) hooks_.redraw();
    return Direct(1);
  });
  d.Bind(2002, [this](int) {
    undo_.StoreUndo(kUndoRestoreModel, -1);  // puts the redo data back when there are any
    if (hooks_.redraw) hooks_.redraw();
    return Direct(1);
  });
  d.Bind(2031, [this](int) {
    undo_.ToggleUndo();
    return Direct(1);
  });
  d.Bind(2030, [this](int) {
    model_.SetOption(kOptLinksOff, model_.IsOptionSet(kOptLinksOff) ? 0 : 1);
    return Direct(1);
  });
  d.Bind(3010, [this](int kind) {
    if (kind >= 0 && kind <= 4 && hooks_.setViewKind) hooks_.setViewKind(kind);
    return Direct(1);
  });
  d.Bind(3019, [this](int) {
    if (hooks_.zoomToObjects) hooks_.zoomToObjects();
    return Direct(1);
  });
  d.Bind(5056, [](int) { return Direct(1); });
  auto redraw = [this] {
    if (hooks_.redraw) hooks_.redraw();
  };
  d.Bind(8030, [this, redraw](int) {
    model_.IsolateZone(-2);
    model_.UpdateInterface(kEvZoneState);
    redraw();
    return Direct(1);
  });
  d.Bind(8031, [this, redraw](int) {
    model_.IsolateZone(model_.currentZone);
    model_.UpdateInterface(kEvZoneState);
    redraw();
    return Recorded(1);
  });
  d.Bind(8032, [this, redraw](int) {
    model_.IsolateZone(-12);
    model_.UpdateInterface(kEvZoneState);
    redraw();
    return Recorded(1);
  });
  d.Bind(5052, [this, redraw](int) {
    if (model_.SetSelectedZonesFlag(-128)) {
      model_.UpdateInterface(kEvZoneState);
      redraw();
    }
    return Recorded(1);
  });
  d.Bind(5053, [this, redraw](int flag) {
    if (model_.SetSelectedZonesFlag(flag)) {
      model_.UpdateInterface(kEvZoneState);
      redraw();
    }
    return Recorded(1);
  });
  d.Bind(9051, [this](int) {
    if (hooks_.showErrorLog) hooks_.showErrorLog();
    return Recorded(1);
  });
  d.Bind(11000, [this](int) {
    return Recorded(helpService_ ? helpService_->ShowHelpTopic("Introduction/index.htm") : 0);
  });
  d.Bind(11005, [this](int) {
    return Recorded(helpService_ ? helpService_->ShowHelpTopic("how-to/index.htm") : 0);
  });
  d.Bind(11011, [this](int) {
    if (hooks_.showAbout) hooks_.showAbout();
    return Recorded(1);
  });
}

}  // namespace olx::app
