#pragma once
// The file and view commands over one model view, installed as one part:
// the import and export context, the file commands, the view commands and
// their bindings. The main window installs it over its canvas, and tests
// install the very same part over theirs, so the wiring lives here once.
#include <functional>
#include <memory>
#include <string>

#include "commands/command_dispatcher.h"
#include "app/file_commands.h"
#include "app/import_export.h"
#include "app/view_commands.h"

class ModelViewCursor;
class LibraryClass;

namespace olx::app {

// What the part needs from the program and the window (model, messages and
// view are required, the rest optional).
struct ModelViewHost {
  Model3DClass* model = nullptr;
  MessageService* messages = nullptr;
  ModelFileIO* files = nullptr;
  ModelProject* project = nullptr;
  LibraryClass* elements = nullptr;
  ModelViewCursor* view = nullptr;
  RecentFileList* recent = nullptr;
  std::string installFolder;
  // Bind New, Open, Save and Save As of the file commands too; off when the
  // program binds its own.
  bool modelFileCommands = true;

  std::function<void(int full)> redraw;
  // Recomputes the view's model extents (by default the model's own).
  std::function<void()> updateExtents;
  std::function<bool()> ctrlHeld;
  std::function<void()> leaveSunView;  // a view kind other than perspective leaves it
  std::function<int(const std::string& path)> loadBackground;
  // The undo store: its view history and model steps.
  std::function<int(int coalesce)> storeView;
  std::function<int()> restorePreviousView;
  std::function<void()> resetUndo;
  std::function<void(int step)> storeUndo;
  std::function<void(const std::string&)> statusDetail;
  // The editing cursor: a zoom rectangle (3021) and ending the rectangle
  // tool before Undo View.
  std::function<void()> startZoomWindow;
  std::function<void()> endRectangleTool;
  std::function<void()> startExtentsRectangle;
  std::function<void()> toggleOriginMarker;
  // The side panel's Shadow Settings page in front (see ViewCommandHost).
  std::function<void()> showShadowPage;
  // The weather-file reader and what follows a read (see FileCommandHost).
  std::function<int(const std::string& path, int mode)> loadWeather;
  std::function<void(const std::string& path)> climateLoaded;
  // Readers and writers of other subsystems (see ImportExportContext).
  std::function<int(int code, const std::string& path, int mode)> foreignReader;
  std::function<int(int code, const std::string& path)> foreignWriter;
  std::function<bool(int code, bool import)> hasForeign;
  // The exchange formats' option dialogs before an export (by code).
  std::function<int(int code, int browserFlag)> optionsDialog;
  // What the text model reader hands other programs' files to.
  ForeignImporter* textImporter = nullptr;
  std::function<void(const std::string& caption)> setCaption;
  std::function<std::string()> weatherFolder;
  // The program's data folder and the model's weather file (the climate
  // dialog's starting points).
  std::string dataFolder;
  std::function<std::string()> currentClimatePath;
  std::function<void(int& left, int& top)> windowPlace;
  // After a replacing import; after something was loaded with redraw.
  std::function<void()> modelReplaced;
  std::function<void(bool geometry)> loadedRedraw;
};

class ModelViewParts {
 public:
  // Builds the parts and binds their commands to the dispatcher; they are
  // unbound when the parts go.
  ModelViewParts(CommandDispatcher& dispatcher, ModelViewHost host);
  ~ModelViewParts();
  ModelViewParts(const ModelViewParts&) = delete;
  ModelViewParts& operator=(const ModelViewParts&) = delete;

  ImportExportContext& IO() { return *io_; }
  FileCommands& Files() { return *files_; }
  ViewCommands& Views() { return *views_; }

 private:
  std::unique_ptr<ImportExportContext> io_;
  std::unique_ptr<FileCommands> files_;
  std::unique_ptr<ViewCommands> views_;
  CommandSet commands_;
};

}  // namespace olx::app
