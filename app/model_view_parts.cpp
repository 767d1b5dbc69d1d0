/*
 * Spreads one host's pointers and callbacks over the import/export context, the file commands and
 * the view commands, then binds both command sets to the dispatcher. The context is built before
 * the file commands because they are handed a raw pointer to it. File and view commands share one
 * dispatch function, so either can start another command through the same dispatcher.
 */
#include "app/model_view_parts.h"

#include "commands/command_ids.h"
#include "app/tool_programs.h"
#include "common/view_cursor.h"
#include "scripting/script_host.h"

namespace olx::app {

ModelViewParts::ModelViewParts(CommandDispatcher& dispatcher, ModelViewHost h)
    : io_(std::make_unique<ImportExportContext>()), commands_(dispatcher) {
  ImportExportContext& io = *io_;
  io.model = h.model;
  io.messages = h.messages;
  io.project = h.project;
  io.text.elements = h.elements;
  io.view = h.view;
  io.loadBackground = h.loadBackground;
  // The lambda holds the dispatcher by reference, so the dispatcher must outlive this context.
  io.runScript = [&dispatcher](const std::string& path) {
    // A dropped script runs; without the script host it opens in the editor.
    if (olx::scripting::DroppedScriptRunner()) return olx::scripting::RunDroppedScript(path);
    // The command carries only a number, so the path has to be left here before the command runs.
    PendingScriptPath() = path;
    return dispatcher.DoCommand(cmd::kScriptEditor, 1);
  };
  io.modelReplaced = h.modelReplaced;
  io.loadedRedraw = h.loadedRedraw;
  io.climateLoaded = h.climateLoaded;
  io.foreignReader = h.foreignReader;
  io.foreignWriter = h.foreignWriter;
  io.hasForeign = h.hasForeign;
  io.optionsDialog = h.optionsDialog;
  io.text.importer = h.textImporter;

  FileCommandHost fh;
  fh.model = h.model;
  fh.messages = h.messages;
  fh.files = h.files;
  fh.io = io_.get();
  fh.view = h.view;
  fh.recent = h.recent;
  fh.setCaption = h.setCaption;
  fh.redraw = h.redraw;
  fh.updateExtents = h.updateExtents;
  fh.dispatch = [&dispatcher](int command, int argument) { return dispatcher.DoCommand(command, argument); };
  fh.resetUndo = h.resetUndo;
  fh.storeUndo = h.storeUndo;
  fh.ctrlHeld = h.ctrlHeld;
  fh.weatherFolder = h.weatherFolder;
  fh.installFolder = h.installFolder;
  fh.dataFolder = h.dataFolder;
  fh.currentClimatePath = h.currentClimatePath;
  fh.windowPlace = h.windowPlace;
  fh.loadWeather = h.loadWeather;
  fh.climateLoaded = h.climateLoaded;
  files_ = std::make_unique<FileCommands>(fh);

  ViewCommandHost vh;
  vh.model = h.model;
  vh.messages = h.messages;
  vh.view = h.view;
  vh.redraw = h.redraw;
  vh.storeView = h.storeView;
  vh.restorePreviousView = h.restorePreviousView;
  vh.updateExtents = h.updateExtents;
  vh.ctrlHeld = h.ctrlHeld;
  vh.leaveSunView = h.leaveSunView;
  vh.loadBackground = h.loadBackground;
  vh.statusDetail = h.statusDetail;
  vh.startZoomWindow = h.startZoomWindow;
  vh.endRectangleTool = h.endRectangleTool;
  vh.startExtentsRectangle = h.startExtentsRectangle;
  vh.toggleOriginMarker = h.toggleOriginMarker;
  vh.showShadowPage = h.showShadowPage;
  vh.dispatch = fh.dispatch;
  views_ = std::make_unique<ViewCommands>(vh);

  // Turning the flag off leaves out just this binding; the file commands of the next line are
  // bound either way.
  if (h.modelFileCommands) BindModelFileCommands(commands_, *files_);
  BindFileCommands(commands_, *files_);
  BindViewCommands(commands_, *views_);
}

// Members go in reverse order of declaration: the bindings first, then the view and file commands,
// and last the context the file commands were given.
ModelViewParts::~ModelViewParts() = default;

}  // namespace olx::app
