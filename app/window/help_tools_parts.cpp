/*
 * Connects the help window, the About box and the tool commands to the main window, and launches
 * companion programs from the Tools menu. Menu programs, the script editor, user tools and Lifemet
 * all launch through Start, so a replacement set in `start` receives each of them. Lifemet also
 * needs the model as a file: StartLifemet writes one, lists it in handedFiles_ and removes it
 * after a delay, while the destructor removes those still listed.
 */
#include "app/window/help_tools_parts.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "analysis/solar/climate.h"
#include "commands/command_ids.h"
#include "app/help_service.h"
#include "app/import_export.h"
#include "commands/message_catalogue.h"
#include "app/program.h"
#include "app/tool_programs.h"
#include "app/window/about_box.h"
#include "common/widgets/help_window.h"
#include "common/private_folder.h"
#include "model/undo_store.h"

namespace olx::app {

HelpToolsParts::HelpToolsParts(OrieluxProgram& program, FileHelpService& help, QMainWindow* window, CommandSet& set,
                               QMenu* toolsMenu, QAction* toolsLine)
    : program_(program), service_(help), window_(window) {
  helpWindow_ = new HelpWindow(help.Folder() + "/Introduction/index.htm", "ORIELUX Help", window);
  helpWindow_->report = [this](const std::string& text) { Report(text); };
  service_.showPage = [this](const std::string& path, const std::string& anchor) {
    return helpWindow_->ShowPage(path, anchor);
  };
  about_ = new AboutBox(window);
  about_->closed = [this] { program_.Status().ShowStatus(nullptr, ""); };
  program_.Hooks().showAbout = [this] { about_->ShowCentred(); };

  set.Bind(cmd::kClearTemporaryFiles, [this](int) {
    ClearUnusedTempFiles(program_.Model(), PrivateBaseFolder(), 0);
    return Recorded(1);
  });
  // A nonzero argument opens the pending script, zero an empty editor. The path is copied before
  // it is cleared, so a pending script is used once and a later call does not open it again.
  set.Bind(cmd::kScriptEditor, [this](int argument) {
    const std::string script = argument ? PendingScriptPath() : std::string();
    PendingScriptPath().clear();
    return Recorded(Start("Quillet", ScriptEditorParameters(script)));
  });
  set.Bind(cmd::kRunScriptFile,
           [this](int) { return Recorded(RunScriptFileCommand([this](const std::string& text) { Report(text); })); });
  set.Bind(cmd::kHelpTutorials, [this](int) { return Recorded(service_.ShowHelpTopic("tutorials/index.htm")); });

  if (toolsMenu) {
    for (const ToolProgram& tool : ToolPrograms()) {
      auto* item = new QAction(QString::fromLatin1(tool.caption), toolsMenu);
      item->setObjectName(tool.name);
      item->setToolTip(QString::fromLatin1(tool.program));
      item->setVisible(tool.visible);
      toolsMenu->insertAction(toolsLine, item);
      // The handler keeps this pointer, not a copy of the text, so a tool's name must stay valid
      // as long as its menu item.
      const char* name = tool.name;
      connect(item, &QAction::triggered, this, [this, name] {
        // In context-help mode a click asks for the item's help and starts nothing.
        if (program_.Dispatcher().ContextHelpMode()) {
          program_.Dispatcher().DoCommand(cmd::kUserTool, 0);  // its help
          return;
        }
        StartToolProgram(name);
      });
    }
    toolsMenu->insertSeparator(toolsLine);
  }
}

// Hand-over timers still pending end with this object, so their files are removed here. The help
// and About hooks capture this object and are cleared for the same reason.
HelpToolsParts::~HelpToolsParts() {
  for (const std::string& path : handedFiles_) std::remove(path.c_str());
  service_.showPage = nullptr;
  delete helpWindow_;
  delete about_;
  if (program_.Hooks().showAbout) program_.Hooks().showAbout = nullptr;
}

void HelpToolsParts::Report(const std::string& text) { program_.Messages().Show(text, kSetOk, kKindWarning); }

int HelpToolsParts::Start(const std::string& programName, const std::string& parameters) {
  if (start) return start(programName, parameters);
  return StartTool(programName, parameters, QGuiApplication::queryKeyboardModifiers(),
                   [this](const std::string& text) { Report(text); });
}

int HelpToolsParts::StartToolProgram(const char* name) {
  const ToolProgram* tool = FindToolProgram(name);
  if (!tool) return 0;
  // Lifemet is picked out by its tag because it takes a model file; the other tools get the
  // current climate file's path.
  if (tool->tag == kLifemetTag) return StartLifemet();
  return Start(tool->program, ToolParameters(tool->tag, TheCurrentClimate().path));
}

int HelpToolsParts::StartLifemet() {
  const std::string& folder = CurrentRunFolder();
  QTemporaryFile file(QString::fromStdString(folder + "/MODXXXXXX.mod"));
  // The file must outlive this local object, which would otherwise delete it on return, before
  // Lifemet could read it.
  file.setAutoRemove(false);
  if (folder.empty() || !file.open()) {
    Report("The model cannot be handed to Lifemet: no temporary file could be made.");
    return 0;
  }
  const std::string path = file.fileName().toStdString();
  file.close();
  TextTransferContext context;
  context.elements = &program_.Library();
  context.schedules = &program_.Schedules();
  if (WriteTextModelFile(program_.Model(), path, context) != 1) {
    std::remove(path.c_str());
    return 0;  // the writer has said why
  }
  // Listed before the start, so the file is already tracked whether the start fails or the window
  // closes before the timer fires.
  handedFiles_.push_back(path);
  if (!Start("Lifemet", LifemetParameters(path))) {
    RemoveHandedFile(path);
    return 0;
  }
  // Removed whether or not the tool has read it by then.
  QTimer::singleShot(handOverMs, this, [this, path] { RemoveHandedFile(path); });
  return 1;
}

void HelpToolsParts::RemoveHandedFile(const std::string& path) {
  std::remove(path.c_str());
  // This std::remove is the algorithm, the one above deletes the file. `path` must not refer to an
  // element of handedFiles_, because the elements shift while they are compared with it.
  handedFiles_.erase(std::remove(handedFiles_.begin(), handedFiles_.end(), path), handedFiles_.end());
}

int HelpToolsParts::StartUserTool(const std::string& path) { return Start(path, ToolParameters(0, "")); }

}  // namespace olx::app
