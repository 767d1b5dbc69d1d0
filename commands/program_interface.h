#pragma once
// What a subsystem may ask of the main program, and nothing more: the model
// and its undo store, the libraries and the ray caster, the command
// dispatcher, messages and the error log, the status bar, the user's
// settings, the feedback object for long work, the current climate,
// redrawing the views, the interface events, the model file's extra chunks
// and the readers and writers of other file types. The program implements
// it; a subsystem's parts hold only this, never the program, so that they
// sit below it and a test can install them over a test implementation.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AnalysisClass;
struct ProjectInfo;
class LibraryClass;
class Model3DClass;
class ModelChunkOwner;
class ScheduleClass;
class UndoClass;
class WorkFeedback;
struct LocationData;

namespace olx::app {

class CommandDispatcher;
class ForeignFileRegistry;
class HelpService;
class InterfaceListener;
class MessageService;
class ModelFileIO;
class StatusProgress;
struct UserSettings;

class ProgramInterface {
 public:
  virtual ~ProgramInterface() = default;

  // The model, its undo store, the element and schedule libraries, and the
  // per-object geometry and ray caster over the model.
  virtual Model3DClass& Model() = 0;
  virtual UndoClass& Undo() = 0;
  virtual LibraryClass& Library() = 0;
  virtual ScheduleClass& Schedules() = 0;
  virtual AnalysisClass& Analysis() = 0;

  // The surfaces' shading tables, which whole-model undo steps take and put
  // back (empty functions: the steps leave them alone).
  virtual void SetShadingTableAccess(std::function<bool(std::vector<std::uint8_t>&)> write,
                                     std::function<bool(const std::vector<std::uint8_t>&)> read) = 0;

  // Runs numbered commands (a part's own, or another part's by number).
  virtual CommandDispatcher& Dispatcher() = 0;
  // Message boxes (which go to the error log while a remote or script
  // command runs) and the error log itself.
  virtual MessageService& Messages() = 0;
  // The status texts and the progress bar.
  virtual StatusProgress& Status() = 0;
  // The user's preferences.
  virtual UserSettings& Settings() = 0;
  // The help set; null when there is none.
  virtual HelpService* Help() = 0;
  // What long work polls for Esc and reports its progress through.
  virtual WorkFeedback& Feedback() = 0;
  // The loaded climate; null when no weather file is loaded.
  virtual const LocationData* Climate() = 0;

  // Redraws every view of the model.
  virtual void RedrawViews() = 0;
  // An analysis ran to its end or was stopped: the window refreshes what
  // shows results.
  virtual void CalculationEnded() = 0;

  // The interface events (zones, objects, selection, a new model, the sun's
  // time and day) also reach the listener until it is removed.
  virtual void AddListener(InterfaceListener* listener) = 0;
  virtual void RemoveListener(InterfaceListener* listener) = 0;

  // The model file of the current model: its path ("" before the first
  // save) and its reader and writer.
  virtual const std::string& CurrentFile() const = 0;
  virtual ModelFileIO* ModelFiles() = 0;
  // A subsystem that keeps chunks of its own in the model file; removed,
  // its chunks are kept as bytes again.
  virtual void AddModelChunkOwner(ModelChunkOwner* owner) = 0;
  virtual void RemoveModelChunkOwner(ModelChunkOwner* owner) = 0;
  // Readers and writers of other file types, by type code.
  virtual ForeignFileRegistry& ForeignFiles() = 0;

  // The program's file commands without their dialogs (the command
  // language's model. words): opens a model file in place of the current
  // model (a modified model is asked about first), and saves the model under
  // a path and goes on with that file; false after a message.
  virtual bool OpenModelFile(const std::string& path) {
    (void)path;
    return false;
  }
  virtual bool SaveModelFileAs(const std::string& path) {
    (void)path;
    return false;
  }
  // The project information kept with the model, and the option word of the
  // Part L report; null when the program keeps none.
  virtual ProjectInfo* ProjectInformation() { return nullptr; }
  virtual std::int32_t* PartLOptions() { return nullptr; }
};

// What a dialog's Help button calls: shows a topic of the program's help
// (nothing when the program has none).
std::function<void(const std::string&)> HelpTopicShower(ProgramInterface& program);
// What a dialog's "Save as Default" calls once the defaults are written: the
// program's confirmation box with the text (a log line while a script or
// another program's command runs).
std::function<void(const std::string&)> ConfirmationShower(ProgramInterface& program);

}  // namespace olx::app
