#pragma once
// The file commands of the dispatcher (1000 to 1261): new, open, save, save
// as, revert, recent files, import, the general export and the quick exports
// to a format's last file, printing and a second program window. The model
// file itself is read and written through ModelFileIO (read into a fresh
// project, swapped in only on success); other formats go through the
// import and export dispatch by file-type code.
#include <functional>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"
#include "app/import_export.h"
#include "common/recent_files.h"
#include "common/settings_keys.h"

class Model3DClass;
class Draw3DClass;
class QPrinter;
class SideFileCopies;

namespace olx::app {

class MessageService;
class ModelFileIO;

// The program's and the window's parts the file commands use (all optional
// except model, messages and files).
struct FileCommandHost {
  Model3DClass* model = nullptr;
  MessageService* messages = nullptr;
  ModelFileIO* files = nullptr;
  ImportExportContext* io = nullptr;
  Draw3DClass* view = nullptr;
  RecentFileList* recent = nullptr;
  // The printer of Print Setup (none: the default printer).
  QPrinter* printer = nullptr;

  std::function<void(const std::string& caption)> setCaption;
  std::function<void(int full)> redraw;
  // Recomputes the view's model extents (by default the model's own).
  std::function<void()> updateExtents;
  // Other commands (the import-scale question 9600, the CFD grid 9055).
  std::function<int(int command, int argument)> dispatch;
  // The undo store: reset after an open, a step before an import.
  std::function<void()> resetUndo;
  // When set, a model file chosen in the open dialog is opened by it (the
  // program, which keeps its current file and recent list).
  std::function<int(const std::string& path)> openModel;
  std::function<void(int step)> storeUndo;
  // After the model was emptied by New: libraries, grid, shading and rays
  // emptied and the element library and user settings loaded again.
  std::function<void()> afterNewModel;
  std::function<void()> showProjectInfo;
  std::function<bool()> ctrlHeld;
  // The main window's place (for a second window) and its print setup.
  std::function<void(int& left, int& top)> windowPlace;
  std::function<int()> printSetup;
  // The weather-file reader (the site's climate); 1 when read. Without it
  // the climate dialog says the format is not available.
  std::function<int(const std::string& path, int mode)> loadWeather;
  // After a climate file was read: the climate label and location labels.
  std::function<void(const std::string& path)> climateLoaded;
  // The preferences' weather folder and the install folder.
  std::function<std::string()> weatherFolder;
  std::string installFolder;
  // The folder of the data the program comes with (its sample weather);
  // the weather file the model was opened with ("" when none).
  std::string dataFolder;
  std::function<std::string()> currentClimatePath;
  // Starts a program detached; true when started.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> startProgram;
};

// The filter codes of the dialogs, in order (the catch-all last).
extern const int kOpenFilterCodes[9];
extern const int kImportFilterCodes[10];
extern const int kExportFilterCodes[17];

// What a chosen filter of the open or import dialog reads: the file-type
// code (1 the model file, 0 nothing), whether the import-scale question
// comes first, and for the catch-all the code found from the extension.
struct DialogRoute {
  int code = 0;
  bool askScale = false;
};
DialogRoute OpenRoute(int filterIndex, const std::string& path);
DialogRoute ImportRoute(int filterIndex, const std::string& path);
// The type File > Export writes for the dialog's answer: a typed extension
// that names one export type chooses it whatever the filter (".rad" writes
// a Radiance scene, ".scr" the NatHERS scratch file); an extension the
// filter's own type takes, one the program gives several types (".txt"), or
// none, leave the filter's type. 0 for nothing to write (All Files with no
// such extension).
int ExportRoute(int filterIndex, const std::string& path);
// The code of a file by its extension (compared without case); 0 unknown.
int CodeForExtension(const std::string& path);

// One quick-export format (a pair of commands, the even one asking).
struct QuickExport {
  int command;  // the even number
  const SettingKey* lastFile;  // the file last exported
  int chosenBit;
  int code;
  const char* title;
};
const QuickExport* FindQuickExport(int command);

// The message for a model path that cannot be opened as a file (a folder,
// pipe, device, missing file; a name without extension also tries ".olx");
// "" when it can be.
std::string ModelFileMessage(const std::string& path);

// A model saved from `from` (empty: a model without a name) as `to` takes
// its side files along (adjacencies, shading tables): CopyModelSideFiles
// copies them to the disk before the model is written, false after saying
// why (the model is then not to be saved: the disk may be full);
// PutModelSideFilesInPlace puts them in place once the model was written,
// saying so when one could not be (the model stays saved).
bool CopyModelSideFiles(const std::string& from, const std::string& to, SideFileCopies& copies,
                        Model3DClass& model);
void PutModelSideFilesInPlace(const std::string& to, SideFileCopies& copies, Model3DClass& model);

// Whether the file's extension names a drawing, scene, text model or old
// model: geometry the model-file reader cannot read.
bool IsDrawingFile(const std::string& path);

class FileCommands {
 public:
  explicit FileCommands(FileCommandHost host) : h_(std::move(host)) {}

  int New();
  int Open();
  int Save();
  int SaveAs();
  int Revert();
  int Import();
  int Export();
  int QuickExport(int command);
  int Print();
  int NewWindow();
  // The climate (weather) file dialog; 1 when a file was read.
  int LoadClimateFile(int mode);
  const std::string& ClimatePath() const { return climatePath_; }
  // The folder the climate dialog starts in when it has no file to start from.
  std::string WeatherFolder() const;
  // A climate read by another route (a dropped weather file) becomes the
  // one the climate dialog starts from.
  void SetClimatePath(const std::string& path) { climatePath_ = path; }
  // Opens entry `index` of the recent-file list.
  int OpenRecent(int index);

  // The bookkeeping of an opened or saved model file.
  int OpenModelFile(const std::string& path);
  // A file that IsDrawingFile names, read in place of the model as File >
  // Open reads it under "All files"; 1 when read.
  int OpenDrawing(const std::string& path);
  int SaveModelFileAs(const std::string& path);

  const std::string& CurrentPath() const { return path_; }
  void SetCurrentPath(const std::string& path) { path_ = path; }
  int FileChosenBits() const { return chosenBits_; }
  FileCommandHost& Host() { return h_; }

  // The window caption for a path ("ORIELUX - " and the path, or the
  // application title for none).
  static std::string CaptionFor(const std::string& path);

 private:
  void Status(const char* message, const char* detail);
  void Redraw(int full);
  bool Ctrl() const { return h_.ctrlHeld && h_.ctrlHeld(); }
  bool Remote() const;
  void FitAndNotify(int event);
  int ImportAfterScale(int code, bool askScale, const std::string& path, int mode);

  FileCommandHost h_;
  std::string path_;
  std::string climatePath_;
  int chosenBits_ = 0;
};

// The file commands' entry: binds Revert, New Window, Import, Export,
// printing, the quick exports and the file words not built yet (1001 to
// 1261 without the model-file commands below).
void BindFileCommands(CommandSet& set, FileCommands& files);
// New, Open, Save, Save As and Save after calculation over these file
// commands alone. The program binds its own instead (it keeps its current
// file, recent list and libraries in step), so these serve a file-command
// set without a program around it.
void BindModelFileCommands(CommandSet& set, FileCommands& files);

}  // namespace olx::app
