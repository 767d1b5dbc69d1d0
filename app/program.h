#pragma once
// The main program without its window: the model and the objects that live
// as long as it (dispatcher, messages, status and progress, callbacks, the
// message service, the element library, the undo folder), the start-up and
// close sequences, and the commands that need no window of their own. The
// window plugs its parts in through ProgramHooks and the interfaces.
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "commands/command_dispatcher.h"
#include "commands/file_types.h"
#include "commands/model_chunk_owners.h"
#include "commands/program_interface.h"
#include "app/interface_callbacks.h"
#include "commands/message_catalogue.h"
#include "app/orielux_dde.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "app/window_settings.h"
#include "common/recent_files.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/analysis.h"
#include "model/library_catalog.h"
#include "model/library_element_properties.h"
#include "model/model3d.h"
#include "model/undo_store.h"
#include "scripting/script_interpreter.h"

namespace olx::app {

class ModelFileIO;

// The product title of the application.
inline constexpr const char* kApplicationTitle = "ORIELUX 5.20";

struct ProgramHooks {
  // A file dialog: the chosen path, "" when cancelled. `filter` is a list of
  // "Description|pattern|" entries.
  std::function<std::string(const std::string& title, const std::string& filter, bool save)> chooseFile;
  // The window's open dialog (models, and geometry opened through the
  // importers); without it File > Open offers model files only.
  std::function<int()> openDialog;
  // A drawing, scene, text model or old model named to be opened (on the
  // command line): read in place of the model by its own reader; 1 when read.
  std::function<int(const std::string& path)> openDrawing;
  std::function<void()> closeWindow;
  std::function<int()> showPreferences;
  std::function<void()> showAbout;
  std::function<void()> redraw;
  std::function<void(const std::string&)> setCaption;
  std::function<void()> showErrorLog;
  // An analysis ran to its end or was stopped (the window's information
  // display follows).
  std::function<void()> calculationEnded;
  // The user settings were put back (an undone Preferences step) or read
  // again (a new model): the window's snaps follow them.
  std::function<void()> settingsRestored;
  // A new model was begun: the window puts in the model-settings defaults
  // stored for new models (grid, site, date and time).
  std::function<void()> newModelDefaults;
  // Shows the project information without waiting: after a model opened
  // (by any way) whose option kOptionShowProjectInfo is set.
  std::function<void()> showProjectInfo;
};

class OrieluxProgram : public ProgramInterface {
 public:
  OrieluxProgram();
  ~OrieluxProgram() override;

  // The model view whose records the undo store's view history keeps (the
  // main window's canvas); without it views are not stored.
  void SetViewAccess(std::function<bool(ViewRecord&)> get, std::function<void(const ViewRecord&)> set) {
    undoSettings_.getView = std::move(get);
    undoSettings_.setView = std::move(set);
  }
  // The surfaces' shading tables, which whole-model undo steps take and
  // put back (the part of the program that keeps them connects them).
  void SetShadingTableAccess(std::function<bool(std::vector<uint8_t>&)> write,
                             std::function<bool(const std::vector<uint8_t>&)> read) override {
    undoSettings_.writeShadingTables = std::move(write);
    undoSettings_.readShadingTables = std::move(read);
  }

  // Start-up up to the empty model and its library (settings key, user
  // settings, message service, install folder, empty model, library, undo
  // folder). `ctrlHeld`: skip the stored bar places. The settings the
  // window needs for its own places are returned.
  StartupSettings Start(bool ctrlHeld, int zoneItemHeight = 16);
  // The close query: the model agrees to be freed (saving when asked).
  bool CloseQuery();
  // The close sequence after the window's values are gathered.
  void Shutdown(const CloseSettings& values);

  // Opens a model file (replacing the model on success).
  bool OpenModelFile(const std::string& path) override;
  // Saves under the path; false after a message.
  bool SaveModelFileAs(const std::string& path) override;
  // The model was replaced by an imported one (a version-3 model, geometry
  // opened in place of the model): it has no file yet, so a Save asks for
  // a name instead of writing over the file that was open.
  void ForgetCurrentFile();
  // Runs the command line (as one text).
  int RunCommandLine(const std::string& line, const std::function<void(int, int)>& setPosition);
  // Runs the program's arguments as the shell separated them (RunArguments);
  // a named file that cannot be opened is reported to the user.
  int RunArguments(const std::vector<std::string>& arguments, const std::function<void(int, int)>& setPosition);

  void SetModelFiles(ModelFileIO* files);
  void SetHelpService(HelpService* help) {
    helpService_ = help;
    dispatcher_.SetHelpService(help);
  }
  ProgramHooks& Hooks() { return hooks_; }

  // What the subsystems' parts reach the program through.
  Model3DClass& Model() override { return model_; }
  UndoClass& Undo() override { return undo_; }
  LibraryClass& Library() override { return library_; }
  ScheduleClass& Schedules() override { return schedules_; }
  AnalysisClass& Analysis() override { return analysis_; }
  CommandDispatcher& Dispatcher() override { return dispatcher_; }
  MessageService& Messages() override { return messages_; }
  StatusProgress& Status() override { return status_; }
  UserSettings& Settings() override { return CurrentUserSettings(); }
  HelpService* Help() override { return helpService_; }
  WorkFeedback& Feedback() override { return analysis_.Feedback(); }
  const LocationData* Climate() override;
  void RedrawViews() override {
    if (hooks_.redraw) hooks_.redraw();
  }
  void CalculationEnded() override {
    if (hooks_.calculationEnded) hooks_.calculationEnded();
  }
  void AddListener(InterfaceListener* listener) override { interface_.AddListener(listener); }
  void RemoveListener(InterfaceListener* listener) override { interface_.RemoveListener(listener); }
  const std::string& CurrentFile() const override { return currentFile_; }
  ModelFileIO* ModelFiles() override { return files_; }
  void AddModelChunkOwner(ModelChunkOwner* owner) override;
  void RemoveModelChunkOwner(ModelChunkOwner* owner) override;
  ForeignFileRegistry& ForeignFiles() override { return foreignFiles_; }
  ProjectInfo* ProjectInformation() override;
  std::int32_t* PartLOptions() override;

  // The command language: the message service's executes run through it,
  // the command entry box's lines (RunTypedCommand), and the window's part
  // gives it the window's side.
  olx::scripting::ScriptInterpreter& CommandLanguage() { return language_; }
  // One typed command: its result; 0 names it in the status bar
  // ("Command not recognised: <text>").
  int RunTypedCommand(const std::string& text);
  OrieluxInterface& Interface() { return interface_; }
  OrieluxDDEClass& Service() { return dde_; }
  LibraryHost& LibraryHostForLibraries() { return *libraryHost_; }
  RecentFileList& RecentFiles() { return recent_; }
  const std::string& InstallFolder() const { return installFolder_; }
  const std::string& UndoFolder() const { return undoFolder_; }
  // The prefix of this run's undo level files.
  std::string UndoPrefix() const { return undoFolder_.empty() ? std::string() : undoFolder_ + "/OLX"; }
  const std::string& LibraryPath() const { return libraryPath_; }

  // The window caption for the current file.
  std::string Caption() const;

  // The program's own commands: New (0 when the save question was refused)
  // and Save or Save As (1 when saved; -1 when a name would have to be asked
  // while nobody may be asked, which the error log says).
  int NewModel();
  int Save(bool askName);

 private:
  void RemoveUndoFolder();
  // The subsystems' model-file chunks go to the program's model files.
  void ConnectChunkOwners();

  // The undo store's part of the program: the settings snapshot.
  class UndoSettings : public UndoHost {
   public:
    explicit UndoSettings(OrieluxProgram& p) : program_(p) {}
    bool WriteSettingsSnapshot(std::vector<uint8_t>& out) override;
    bool ReadSettingsSnapshot(const std::vector<uint8_t>& in) override;
    bool GetView(ViewRecord& view) override { return getView && getView(view); }
    void SetView(const ViewRecord& view) override {
      if (setView) setView(view);
    }

    bool WriteShadingTables(std::vector<uint8_t>& out) override {
      return !writeShadingTables || writeShadingTables(out);
    }
    bool ReadShadingTables(const std::vector<uint8_t>& in) override {
      return !readShadingTables || readShadingTables(in);
    }

    std::function<bool(ViewRecord&)> getView;
    std::function<void(const ViewRecord&)> setView;
    std::function<bool(std::vector<uint8_t>&)> writeShadingTables;
    std::function<bool(const std::vector<uint8_t>&)> readShadingTables;

   private:
    OrieluxProgram& program_;
  };

  Model3DClass model_;
  UndoClass undo_;
  UndoSettings undoSettings_{*this};
  CommandDispatcher dispatcher_;
  MessageService messages_;
  StatusProgress status_;
  OrieluxInterface interface_;
  OrieluxDDEClass dde_;
  LibraryClass library_;
  ScheduleClass schedules_;
  AnalysisClass analysis_{&model_};
  LibraryElementProperties elementProperties_{library_};
  // New objects take their kind's default element from the library.
  LibraryElementCatalog catalog_{library_};
  std::unique_ptr<LibraryHost> libraryHost_;
  ModelFileIO* files_ = nullptr;
  ModelChunkOwners chunkOwners_;
  ForeignFileRegistry foreignFiles_;
  HelpService* helpService_ = nullptr;
  ProgramHooks hooks_;
  std::string installFolder_;
  std::string sharedData_;
  std::string currentFile_;
  std::string undoFolder_;
  std::string libraryPath_;
  RecentFileList recent_;
  // Closes modal dialogs shown while nobody may be asked (program.cpp).
  std::unique_ptr<QObject> unattended_;
  olx::scripting::ScriptInterpreter language_{*this};
  CommandSet commands_{dispatcher_};
};

// The program's entry: binds the commands that need no window of their own
// (New, Open, Save and Save As over the program's current file, preferences,
// exit, undo, linking, zone visibility, the error log, help and about).
void BindProgramCommands(CommandSet& set, OrieluxProgram& program);

}  // namespace olx::app
