#pragma once
// Files dropped on the main window, routed by extension: single-file types
// (model, old model, pictures, script, weather, grid) take only the first
// file; geometry types (3DS, HP-GL, DXF, ASCII model, Radiance, STL) take
// every file, the first of which may replace the model; a name holding
// "OUTPUT" is CFD results; anything else may be read as a text model.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace olx::app {

class CommandDispatcher;
class FileCommands;
class MessageService;
struct ImportExportContext;

// What the drop does; every action is optional (a missing one reads
// nothing). Results as the readers give them (1 read).
struct DropActions {
  // The message for a path that cannot be opened as a file ("" when it can);
  // such paths are reported and skipped.
  std::function<std::string(const std::string& path)> fileProblem;
  // A message box: text, button set, kind; the pressed button.
  std::function<int(const std::string& text, int set, int kind)> ask;
  std::function<int(const std::string& path)> openModel;
  // Reads by file-type code (mode 0 adds, 1 replaces).
  std::function<int(int code, const std::string& path, int mode, int redraw)> importByType;
  std::function<int(const std::string& path)> runScript;
  // The import-scale question (command 9600 with the argument).
  std::function<int(int argument)> importScale;
  std::function<int(const std::string& path)> loadCfdResults;
  // A text model read in open mode; 1 when read.
  std::function<int(const std::string& path)> readTextModel;
  std::function<void()> raiseWindow;
};

// Routes the dropped files in drop order; ctrlHeld skips the grid question.
void RouteDroppedFiles(const std::vector<std::string>& files, bool ctrlHeld, DropActions& actions);

// The drop actions over the program's parts.
DropActions MakeDropActions(FileCommands& files, ImportExportContext& io, MessageService& messages,
                            CommandDispatcher& dispatcher);

// Accepts dropped files on a window and routes them (installs itself as the
// window's event filter and turns drops on).
class FileDropFilter : public QObject {
  Q_OBJECT
 public:
  FileDropFilter(QWidget* window, DropActions actions);
  DropActions& Actions() { return actions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DropActions actions_;
};

}  // namespace olx::app
