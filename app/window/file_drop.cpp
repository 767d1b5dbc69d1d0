/*
 * Turns a drop on a window into calls on a set of replaceable callbacks. FileDropFilter collects
 * the local paths from the drop event and passes them to RouteDroppedFiles, which sorts them by
 * extension and touches the program only through DropActions. MakeDropActions fills those
 * callbacks over the file, import, message and command services, and leaves raiseWindow for the
 * filter to supply. One answer is carried through the loop, so a question put for the first
 * geometry file also settles the later ones.
 */
#include "app/window/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cctype>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "app/file_commands.h"
#include "app/import_export.h"
#include "commands/message_catalogue.h"
#include "common/file_helpers.h"
#include "model/model3d.h"

namespace olx::app {
namespace {

// Gives the extension without its dot and in lower case, so ".DXF" becomes "dxf"; a path without
// one gives "". The lambda takes unsigned char because tolower is undefined for negative char
// values.
std::string LowerExtension(const std::string& path) {
  std::string ext = GetFileExtension(path);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// Without a message box the answer is 1, so routing goes on with no one to ask.
int Ask(DropActions& a, const std::string& text, int set, int kind) { return a.ask ? a.ask(text, set, kind) : 1; }

}  // namespace

void RouteDroppedFiles(const std::vector<std::string>& dropped, bool ctrlHeld, DropActions& a) {
  // Folders, pipes and devices are named and left out (opening a pipe
  // would wait for ever).
  std::vector<std::string> files;
  for (const std::string& path : dropped) {
    const std::string problem = a.fileProblem ? a.fileProblem(path) : std::string();
    if (problem.empty())
      files.push_back(path);
    else
      Ask(a, problem, kSetOk, kKindWarning);
  }
  // An answer of 0 means nothing has been asked yet. Once set it lasts for the following files: a
  // cancel at the first geometry file skips the later geometry files too.
  int answer = 0, mode = 0;
  bool first = true;
  const size_t n = files.size();
  if (a.raiseWindow) a.raiseWindow();
  for (size_t i = 0; i < n; ++i) {
    const std::string& path = files[i];
    const std::string ext = LowerExtension(path);
    const bool last = i + 1 == n;
    // This test is made at each file's turn, not only for the first. With a.dxf, b.olx and c.3ds,
    // a is imported, b is opened if the warning is accepted, and c is never reached.
    if (ext == "olx" || ext == "zon" || ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "scr" ||
        ext == "wea" || ext == "grd") {
      if (n > 1)
        answer = Ask(a,
                     "ERROR: Only single files of this type can be processed.  Only the first file read will be "
                     "loaded.\n\nContinue anyway ?",
                     kSetOkCancel, kKindWarning);
      if (answer != kResultCancel) {
        if (ext == "olx") {
          if (a.openModel) a.openModel(path);
        } else if (ext == "zon") {
          if (a.importByType) a.importByType(kFileOldModel, path, 1, 1);
        } else if (ext == "scr") {
          if (a.runScript) a.runScript(path);
        } else if (ext == "wea") {
          if (a.importByType) a.importByType(kFileWeather, path, 0, 1);
        } else if (ext == "grd") {
          // Ctrl puts 0 in place of the answer, which also drops a reply given to the single-file
          // warning above.
          answer = ctrlHeld ? 0
                            : Ask(a, "This will overwrite any existing Analysis Grid data.\n\nAre you sure ?",
                                  kSetOkCancel, kKindWarning);
          if (answer != kResultCancel && a.importByType) a.importByType(kFileGrid, path, 0, 1);
        } else if (a.importByType) {  // pictures become the background
          a.importByType(kFileBitmap, path, 0, 1);
        }
      }
      return;  // a single-file type ends the drop
    }
    int code = 0;
    if (ext == "3ds") code = kFile3ds;
    else if (ext == "plt" || ext == "hgl") code = kFileHpgl;
    else if (ext == "dxf") code = kFileDxf;
    else if (ext == "mod" || ext == "txt" || ext == "rad" || ext == "stl") code = kFileAsciiModel;
    if (code) {
      if (first) {
        if (ext == "dxf") {
          if (answer == 0 && n == 1)
            answer = Ask(a,
                         "You can either import or open this file.  Opening will clear the current model first "
                         "whereas importing will simply insert the file contents into the current model.",
                         kSetImportOpenCancel, kKindQuestion);
        } else if (answer == 0 && a.importScale) {
          answer = a.importScale(0);
        }
        if (answer == kResultNo) mode = 1;  // Open
      }
      // Only the first geometry file can replace the model; mode goes back to 0 so that the next
      // ones add to it. Three 3DS files answered with kResultNo run with modes 1, 0, 0 and redraw
      // flags 0, 0, 1.
      if (answer != kResultCancel && a.importByType) a.importByType(code, path, mode, last ? 1 : 0);
      first = false;
      mode = 0;
      continue;
    }
    if (path.find("OUTPUT") != std::string::npos) {
      if (a.loadCfdResults) a.loadCfdResults(path);
      continue;
    }
    std::string name = path;
    StripPath(name);
    if (Ask(a,
            name + "\n\nThe extension of this file was not recognised by ORIELUX.\n\nsAttempt to load it anyway?",
            kSetOkCancel, kKindWarning) == kResultOk) {
      if (a.readTextModel && a.readTextModel(path)) mode = 1;
    }
  }
}

// The callbacks hold references to the four services, so these must outlive the returned actions
// and any filter they are moved into.
DropActions MakeDropActions(FileCommands& files, ImportExportContext& io, MessageService& messages,
                            CommandDispatcher& dispatcher) {
  DropActions a;
  a.ask = [&messages](const std::string& text, int set, int kind) { return messages.Show(text, set, kind); };
  a.fileProblem = [](const std::string& p) { return UserFileMessage(p); };
  a.openModel = [&files](const std::string& p) {
    const int r = files.OpenModelFile(p);
    if (r && files.Host().resetUndo) files.Host().resetUndo();
    return r;
  };
  a.importByType = [&io, &files](int code, const std::string& p, int mode, int redraw) {
    const int r = ImportFileByType(io, code, p, mode, redraw);
    // After a replacing import the model no longer belongs to the file opened before, so the
    // current path is emptied. An adding import (mode 0) keeps it.
    if (r && mode == 1) files.SetCurrentPath("");
    if (r && code == kFileWeather) files.SetClimatePath(p);
    return r;
  };
  a.runScript = [&io](const std::string& p) { return io.runScript ? io.runScript(p) : 0; };
  a.importScale = [&dispatcher](int arg) { return dispatcher.IsBound(cmd::kImportScale) ? dispatcher.DoCommand(cmd::kImportScale, arg) : 6; };
  a.readTextModel = [&io](const std::string& p) {
    return io.model ? ReadTextModelFile(*io.model, p, 1, io.text) : 0;
  };
  a.loadCfdResults = [&messages](const std::string&) {
    messages.Show(PendingFormatText(kFileCfdOutput, true), kSetOk, kKindWarning);
    return 0;
  };
  return a;
}

// The window becomes the filter's parent and deletes it, so it must not be null. A raiseWindow
// given by the caller is kept.
FileDropFilter::FileDropFilter(QWidget* window, DropActions actions) : QObject(window), actions_(std::move(actions)) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  if (!actions_.raiseWindow)
    actions_.raiseWindow = [window] {
      window->raise();
      window->activateWindow();
    };
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter) {
    auto* e = static_cast<QDragEnterEvent*>(event);
    if (e->mimeData()->hasUrls()) {
      e->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto* e = static_cast<QDropEvent*>(event);
    std::vector<std::string> files;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    // Links that are not local files were left out above; if nothing remains, the drop passes on
    // to the window unhandled.
    if (files.empty()) return false;
    e->acceptProposedAction();
    // Asks for the keys held at this moment, since key presses made while dragging from another
    // program need not have reached this one.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    RouteDroppedFiles(files, ctrl, actions_);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace olx::app
