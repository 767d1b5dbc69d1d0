#include "app/program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

#include "scripting/request_handler.h"
#include "scripting/script_host.h"

#include <filesystem>
#include <system_error>

#include "commands/command_ids.h"
#include "app/command_line.h"
#include "commands/command_table.h"
#include "app/file_commands.h"
#include "app/project_files.h"
#include "app/project_options.h"
#include "analysis/solar/climate.h"
#include "analysis/thermal/side_file_copies.h"
#include "analysis/thermal/thermal_engine.h"
#include "commands/model_file_io.h"
#include "common/orielux_settings_keys.h"
#include "common/app_title.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/file_helpers.h"
#include "common/private_folder.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "common/text_compare.h"
#include "common/locate_file.h"
#include "libraries/library_host.h"
#include "libraries/material_library.h"
#include "model/element_properties.h"
#include "model/model_file.h"
#include "model/object_geometry.h"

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
  // While a remote command runs nobody is there to point at a moved file:
  // only a file where it is expected will do.
  int LocateFile(std::string& path, const char* extension) override {
    if (model_.IsRemote()) return LibraryHost::LocateFile(path, extension);
    return ::LocateFile(path, extension ? extension : "");
  }
  void WriteLayerMaterialChunk(ChunkWriter& writer) override { GlobalMaterials().WriteMaterialChunk(writer); }

 private:
  MessageService& messages_;
  Model3DClass& model_;
};

// Keeps modal dialogs from waiting for a person while a command of another
// program or a script runs. The parts of the program that ask something
// while nobody may be asked take their default without showing a dialog
// (MessageService::MayAsk); a modal dialog shown all the same is closed
// with its Cancel at once, and the error log names it, so that neither the
// command nor the other programs wait (they would be answered busy). What
// a script asks of its own user carries kAsksTheUserProperty and stays.
class UnattendedDialogs : public QObject {
 public:
  explicit UnattendedDialogs(MessageService& messages) : messages_(messages) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show || messages_.MayAsk() || !object->inherits("QDialog")) return false;
    if (object->property(kAsksTheUserProperty).toBool()) return false;
    const QVariant modality = object->property("windowModality");
    if (!object->property("modal").toBool() && (!modality.isValid() || modality.toInt() == Qt::NonModal))
      return false;
    messages_.NotAskedCancelled(object->property("windowTitle").toString().toStdString(), "it was closed as cancelled");
    QMetaObject::invokeMethod(object, "reject", Qt::QueuedConnection);
    return false;
  }

 private:
  MessageService& messages_;
};

}  // namespace

OrieluxProgram::OrieluxProgram()
    : messages_(nullptr, nullptr, &model_.remoteCommand),
      interface_(model_, messages_, status_, dispatcher_) {
  model_.SetInterface(&interface_);
  model_.SetMessageSink(&messages_);
  model_.SetElementCatalog(&catalog_);
  undo_.SetModel(&model_);  // also the model's undo sink
  undo_.SetLibraries(&library_, &schedules_);
  undo_.SetHost(&undoSettings_);
  interface_.resetUndo = [this] { undo_.Reset(); };
  libraryHost_ = std::make_unique<ProgramLibraryHost>(messages_, model_);
  library_.SetHost(libraryHost_.get());
  schedules_.SetHost(libraryHost_.get());
  GlobalMaterials().SetHost(libraryHost_.get());
  dispatcher_.Hooks().calculationRunning = [] { return IsCalculationRunning() != 0; };
  // While a command runs (a modal dialog waits) the service answers busy,
  // but for the site's words, which fill the model settings dialog.
  dispatcher_.Hooks().busyChanged = [this](bool busy) { dde_.SetCommandRunning(busy); };
  dde_.runCommand = [this](const QByteArray& text) {
    return language_.ExecuteRemote(std::string_view(text.constData(), std::size_t(text.size())));
  };
  dde_.answerRequest = [this](const QByteArray& topic, const QByteArray& item, bool commandWaits) {
    return olx::scripting::AnswerRequest(language_, topic, item, commandWaits);
  };
  dde_.runsWhileBusy = [](const QByteArray& text) {
    return olx::scripting::ScriptInterpreter::RunsWhileModal(std::string_view(text.constData(), std::size_t(text.size())));
  };
  dispatcher_.Hooks().report = [this](const std::string& text) {
    if (messages_.IsRemote())
      messages_.LogMessage(text);
    else
      status_.ShowStatus(text.c_str(), "");
  };
  dde_.showStatus = [this](const char* m, const char* d) { model_.ShowStatus(m, d); };
  // Long work reports through the feedback object: its bar shows however
  // the work was started, a peer's or a script's command included (the
  // model's own progress calls stay quiet then).
  model_.Feedback().progress = [this](float fraction) { status_.SetProgress(fraction); };
  // A transaction's "Processing ..." goes when it ends, as the status of
  // any other operation does: the model's file name and no detail. A status
  // the command showed itself ("Automation complete.") stays.
  dde_.endStatus = [this](const char* m) {
    if (status_.PanelText(2) != m) return;
    const std::string file = std::filesystem::path(CurrentFile()).filename().string();
    model_.ShowStatus(file.empty() ? nullptr : file.c_str(), "");
  };
  dde_.refused = [this](const std::string& why) { messages_.LogMessage(why); };
  // Other programs' commands run inside a pause, as every message is served.
  language_.pausing = [this](bool on) { dde_.LetOthersIn(on); };
  analysis_.SetFeedback(&model_.Feedback());
  BindProgramCommands(commands_, *this);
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
  if (program_.hooks_.settingsRestored) program_.hooks_.settingsRestored();
  return true;
}

OrieluxProgram::~OrieluxProgram() {
  SetFileDialogGate(nullptr);
  if (unattended_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(unattended_.get());
  dde_.Shutdown();
  RemoveUndoFolder();
  // The globals must not point into a program that is gone.
  GlobalMaterials().SetHost(nullptr);
  SetElementProperties(nullptr);
  SetOrientationSun(nullptr);
}

StartupSettings OrieluxProgram::Start(bool ctrlHeld, int zoneItemHeight) {
  SetApplicationTitle(kApplicationTitle);
  SetSettingsKey(kProgramSettingsKey);
  // The sun of the start-up day at noon, worked out whole (declination,
  // sunrise and sunset), so that the first shadows are the shown day's.
  SunPosition.SetDayAndHour(SunPosition.dayOfYear, 12.0f);
  // The geometry and the ray caster read element properties from the
  // model's element library; orientations relative to the sun use the
  // program's sun.
  SetElementProperties(&elementProperties_);
  SetOrientationSun(&SunPosition);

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
  // While another program's or a script's command runs, nothing waits for a
  // person: file choosers ("Please Locate ...") count as cancelled, and a
  // modal dialog shown all the same is closed.
  // Dialogs start where the user works, never among the program's own files:
  // after the last file chosen, the model's folder, the last model's, the
  // default model folder.
  FileDialogPlaces places;
  places.programFolders = {ProgramFolder(), installFolder_};
  places.shippedData = {sharedData_};
  places.startFolders = [this] {
    auto folderOf = [](std::string path) { return GetFileDirectory(path, 0); };
    std::vector<std::string> folders;
    if (currentFile_.size() > 1) folders.push_back(folderOf(currentFile_));
    if (recent_.entries[0].size() > 3) folders.push_back(folderOf(recent_.entries[0]));
    folders.push_back(CurrentUserSettings().modelDir);
    return folders;
  };
  SetFileDialogPlaces(std::move(places));
  SetFileDialogGate([this](const FileDialogRequest& request) {
    return messages_.MayAsk() || messages_.NotAsked(request.title, "it counts as cancelled");
  });
  if (QCoreApplication* application = QCoreApplication::instance(); application && !unattended_) {
    unattended_ = std::make_unique<UnattendedDialogs>(messages_);
    application->installEventFilter(unattended_.get());
  }
  dde_.Initialize(kServiceName);  // without it the program runs on, unreachable

  model_.NewModel();
  libraryPath_ = startup.materialLibraryPath;
  // The library's path is the file read (its editors load its layer
  // materials from there, wherever the program was started).
  if (library_.LoadLibraryFile(libraryPath_, 0)) library_.SetLibraryPath(libraryPath_);
  // The user's global library (elements and layer materials) is the same
  // file; saving an element library writes its layer materials.
  {
    std::error_code ec;
    if (std::filesystem::is_regular_file(libraryPath_, ec)) GlobalMaterials().LoadLibraryFile(libraryPath_);
  }
  // The preferences show (and store) the global library in use: a stored
  // path too short to name a file means the shipped one.
  settings.materialLibrary = libraryPath_;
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

void OrieluxProgram::SetModelFiles(ModelFileIO* files) {
  if (auto* old = dynamic_cast<ProjectFiles*>(files_); old && old->Project().grid == &chunkOwners_)
    old->Project().grid = nullptr;
  files_ = files;
  // The project is the program's model from the start: an old model dropped
  // before any file was opened or saved is read into it too.
  if (auto* project = dynamic_cast<ProjectFiles*>(files_)) project->Project().model = &model_;
  ConnectChunkOwners();
}

void OrieluxProgram::ConnectChunkOwners() {
  if (auto* project = dynamic_cast<ProjectFiles*>(files_))
    project->Project().grid = chunkOwners_.Empty() ? nullptr : &chunkOwners_;
}

void OrieluxProgram::AddModelChunkOwner(ModelChunkOwner* owner) {
  chunkOwners_.Add(owner);
  ConnectChunkOwners();
}

void OrieluxProgram::RemoveModelChunkOwner(ModelChunkOwner* owner) {
  chunkOwners_.Remove(owner);
  ConnectChunkOwners();
}

const LocationData* OrieluxProgram::Climate() {
  const CurrentClimate& climate = TheCurrentClimate();
  return climate.IsLoaded() ? &climate.data : nullptr;
}

// The caption File > Open and Save As give: however a model was opened.
std::string OrieluxProgram::Caption() const { return FileCommands::CaptionFor(currentFile_); }

bool OrieluxProgram::OpenModelFile(const std::string& path) {
  if (!files_) {
    messages_.ShowErrorMessage(path, 8);
    return false;
  }
  // Only regular files are opened (a pipe would block for ever); the user
  // learns why another path was not.
  if (const std::string problem = ModelFileMessage(path); !problem.empty()) {
    messages_.Show(problem, kSetOk, kKindWarning);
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
  // The model asks for its project information on opening, however it was
  // opened (File > Open, the recent files, a drop, the command line, a
  // command); it shows without waiting.
  if (model_.IsOptionSet(kOptionShowProjectInfo) && hooks_.showProjectInfo) hooks_.showProjectInfo();
  return true;
}

bool OrieluxProgram::SaveModelFileAs(const std::string& path) {
  if (!files_ || path.empty()) return false;
  // The side files go with the model, saved as it is: copied to the disk
  // first (a disk without room for them stops the save before anything is
  // replaced), put in place once the model is.
  SideFileCopies sideFiles;
  if (!CopyModelSideFiles(currentFile_, path, sideFiles, model_)) return false;
  if (!files_->Write(path, model_)) return false;
  PutModelSideFilesInPlace(path, sideFiles, model_);
  currentFile_ = path;
  PushRecentFile(recent_, path);
  model_.modified = 0;
  if (hooks_.setCaption) hooks_.setCaption(Caption());
  return true;
}

void OrieluxProgram::ForgetCurrentFile() {
  currentFile_.clear();
  if (hooks_.setCaption) hooks_.setCaption(Caption());
}

int OrieluxProgram::RunTypedCommand(const std::string& text) {
  const int result = language_.ExecuteScriptCommand(text);
  if (result == 0) {
    const std::string message = "Command not recognised: " + text;
    status_.ShowStatus(message.c_str(), "");
  }
  return result;
}

ProjectInfo* OrieluxProgram::ProjectInformation() {
  if (auto* project = dynamic_cast<ProjectFiles*>(files_)) return &project->Project().contents.project;
  return nullptr;
}

std::int32_t* OrieluxProgram::PartLOptions() { return &ThePartLChoices().options; }

namespace {

// A file named on the command line: a script runs, as a dropped one does;
// a drawing, scene or text model named by its extension is read by its own
// reader, as File > Open reads it; any other file is a model.
bool OpenOrRunFile(OrieluxProgram& program, const std::string& path) {
  if (EqualsIgnoringCase(std::filesystem::path(path).extension().string(), ".scr") &&
      olx::scripting::DroppedScriptRunner())
    return olx::scripting::RunDroppedScript(path) > 0;
  if (IsDrawingFile(path) && program.Hooks().openDrawing) return program.Hooks().openDrawing(path) > 0;
  return program.OpenModelFile(path);
}

}  // namespace

int OrieluxProgram::RunCommandLine(const std::string& line, const std::function<void(int, int)>& setPosition) {
  CommandLineActions actions;
  actions.fileExists = [](const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
  };
  actions.openModel = [this](const std::string& p) { return OpenOrRunFile(*this, p); };
  actions.setPosition = setPosition;
  return ParseCommandLine(line, actions);
}

int OrieluxProgram::RunArguments(const std::vector<std::string>& arguments,
                                 const std::function<void(int, int)>& setPosition) {
  CommandLineActions actions;
  // Something is there by that name (or with the model extension added),
  // be it a file, a folder or a broken link: only what is not there at all
  // is skipped without a word.
  actions.fileExists = [](const std::string& p) {
    std::error_code ec;
    auto named = [&ec](const std::string& q) { return std::filesystem::exists(std::filesystem::symlink_status(q, ec)); };
    return !p.empty() && (named(p) || named(WithModelExtension(p)));
  };
  actions.fileProblem = [](const std::string& p) { return ModelFileMessage(p); };
  actions.report = [this](const std::string& text) { messages_.Show(text, kSetOk, kKindWarning); };
  actions.openModel = [this](const std::string& p) { return OpenOrRunFile(*this, p); };
  actions.setPosition = setPosition;
  return ::olx::app::RunArguments(arguments, actions);
}

int OrieluxProgram::NewModel() {
  if (!model_.NewModel()) return 0;  // the save question was refused
  // The schedules were the model before's: a new model starts without any,
  // as one opened from a file starts with its own.
  schedules_.NewLibrary();
  LoadUserSettings(CurrentUserSettings(), installFolder_);
  CurrentUserSettings().materialLibrary = ResolveMaterialLibrary(CurrentUserSettings().materialLibrary, sharedData_);
  ApplyUserSettings(CurrentUserSettings(), model_);
  // A new model faces true north (the model before may have been turned);
  // the site stored for new models may turn it again below.
  SunPosition.SetNorthAngle(0.0f, -1);
  if (hooks_.settingsRestored) hooks_.settingsRestored();
  if (hooks_.newModelDefaults) hooks_.newModelDefaults();
  library_.LoadLibraryFile(CurrentUserSettings().materialLibrary, 1);
  currentFile_.clear();
  // A new model has no weather file yet: the climate of the model before it
  // (and a wind rose worked out from it) is not this one's.
  ForgetCurrentClimate();
  if (auto* project = dynamic_cast<ProjectFiles*>(files_)) {
    project->Project().contents.general.weatherFile[0] = '\0';
    // Nor the project information of the model before: its title, client
    // and notes (which may hold a model script) would be saved into this
    // one and named in its exports.
    project->Project().contents.project = ProjectInfo{};
  }
  model_.buildingType = -1;
  if (hooks_.setCaption) hooks_.setCaption(Caption());
  model_.UpdateInterface(kEvNewModel);
  model_.UpdateInterface(kEvObjectCounts);
  if (hooks_.redraw) hooks_.redraw();
  return 1;
}

int OrieluxProgram::Save(bool askName) {
  std::string path = currentFile_;
  if (askName || path.empty()) {
    // Nobody can choose a name for another program's or a script's
    // command: nothing is written and the caller hears that it failed.
    if (messages_.IsRemote()) {
      messages_.NotAsked("Save Model As...", std::string(path.empty() ? "the model has no file name yet, so " : "") +
                                                 "nothing was written (model.savea <file> saves it under a name)");
      return -1;
    }
    if (!hooks_.chooseFile) return 0;
    path = hooks_.chooseFile("Save Model As...", GetFileFilter(1) + GetFileFilter(99), true);
    if (path.empty()) return 0;
    if (std::filesystem::path(path).extension().empty()) path += ".olx";
  }
  return SaveModelFileAs(path) ? 1 : 0;
}

void BindProgramCommands(CommandSet& set, OrieluxProgram& program) {
  OrieluxProgram* p = &program;
  ProgramHooks* hooks = &program.Hooks();
  // The file commands' refusals still answer 1 to their caller where the
  // command ends directly with 1; the new model refused returns 0 so that a
  // script can tell.
  set.Bind(cmd::kNew, [p](int) { return Direct(p->NewModel()); });
  set.Bind(cmd::kOpen, [p, hooks](int) {
    if (p->Messages().IsRemote()) {
      p->Messages().NotAsked("Open Model File...", "nothing was opened (model.load <file> opens a file it names)");
      return Direct(-1);
    }
    if (hooks->openDialog) return Direct(hooks->openDialog());
    if (!hooks->chooseFile) return Direct(0);
    std::string path = hooks->chooseFile("Open Model File...", GetFileFilter(1) + GetFileFilter(99), false);
    return Direct(!path.empty() && p->OpenModelFile(path) ? 1 : 0);
  });
  set.Bind(cmd::kSave, [p](int) { return Direct(p->Save(false)); });
  set.Bind(cmd::kSaveAfterCalculation, [p](int) { return Direct(p->Save(false)); });
  set.Bind(cmd::kSaveAs, [p](int) { return Direct(p->Save(true)); });
  set.Bind(cmd::kPreferences, [hooks](int) { return Recorded(hooks->showPreferences ? hooks->showPreferences() : 0); });
  set.Bind(cmd::kExit, [hooks](int) {
    if (hooks->closeWindow) hooks->closeWindow();
    return Direct(1);
  });
  auto redraw = [hooks] {
    if (hooks->redraw) hooks->redraw();
  };
  // Undo and redo redraw the view themselves before they name the step on
  // the status bar ("... undone.", "Model restored."), which a second
  // redraw would cover.
  set.Bind(cmd::kUndo, [p](int) {
    p->Undo().Undo();
    return Direct(1);
  });
  set.Bind(cmd::kRedo, [p](int) {
    p->Undo().StoreUndo(kUndoRestoreModel, -1);  // puts the redo data back when there are any
    return Direct(1);
  });
  set.Bind(cmd::kNoUndo, [p](int) {
    p->Undo().ToggleUndo();
    return Direct(1);
  });
  set.Bind(cmd::kNoLinking, [p](int) {
    Model3DClass& m = p->Model();
    m.SetOption(kOptLinksOff, m.IsOptionSet(kOptLinksOff) ? 0 : 1);
    return Direct(1);
  });
  set.Bind(cmd::kAlignToNormal, [](int) { return Direct(1); });
  set.Bind(cmd::kToggleZone, [p, redraw](int) {
    p->Model().IsolateZone(-2);
    p->Model().UpdateInterface(kEvZoneState);
    redraw();
    return Direct(1);
  });
  set.Bind(cmd::kIsolateCurrentZone, [p, redraw](int) {
    p->Model().IsolateZone(p->Model().currentZone);
    p->Model().UpdateInterface(kEvZoneState);
    redraw();
    return Recorded(1);
  });
  set.Bind(cmd::kShowAllZones, [p, redraw](int) {
    p->Model().IsolateZone(-12);
    p->Model().UpdateInterface(kEvZoneState);
    redraw();
    return Recorded(1);
  });
  set.Bind(cmd::kIsolateSelectedZones, [p, redraw](int) {
    // With nothing selected there is no zone to keep: hiding every zone
    // would leave an empty canvas.
    if (p->Model().selectedCount <= 0) {
      p->Messages().ShowErrorMessage("isolate", 9);
      return Direct(0);
    }
    if (p->Model().SetSelectedZonesFlag(-128)) {
      p->Model().UpdateInterface(kEvZoneState);
      redraw();
    }
    return Recorded(1);
  });
  set.Bind(cmd::kSelectedZonesFlag, [p, redraw](int flag) {
    if (p->Model().SetSelectedZonesFlag(flag)) {
      p->Model().UpdateInterface(kEvZoneState);
      redraw();
    }
    return Recorded(1);
  });
  set.Bind(cmd::kErrorLog, [hooks](int) {
    if (hooks->showErrorLog) hooks->showErrorLog();
    return Recorded(1);
  });
  set.Bind(cmd::kHelpTopics, [p](int) {
    return Recorded(p->Help() ? p->Help()->ShowHelpTopic("Introduction/index.htm") : 0);
  });
  set.Bind(cmd::kHowDoI, [p](int) {
    return Recorded(p->Help() ? p->Help()->ShowHelpTopic("how-to/index.htm") : 0);
  });
  set.Bind(cmd::kAbout, [hooks](int) {
    if (hooks->showAbout) hooks->showAbout();
    return Recorded(1);
  });
}

}  // namespace olx::app
