#include "analysis/grid/ui/cfd_parts.h"

#include <QMainWindow>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_blockages.h"
#include "analysis/grid/cfd_solver_files.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/cfd_dialog.h"
#include "canvas/model_canvas.h"
#include "common/draw3d.h"
#include "common/locate_file.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/time_text.h"
#include "model/model3d.h"
#include "model/project_info.h"

namespace olx::app {

namespace {
constexpr int kCfdOutputCode = 50;
constexpr int kCfdGeometryCode = 51;
}  // namespace

CfdParts::CfdParts(ProgramInterface& program, WindowInterface& window) : program_(program), window_(window) {
  // The solver as every helper program: the place remembered for it, then
  // the search path, else the user locates it (remembered); Ctrl asks again.
  start = [](const std::string& program, const std::vector<std::string>& args) {
    std::string parameters;
    for (const std::string& a : args) parameters += (parameters.empty() ? "\"" : " \"") + a + "\"";
    return RunHelperProgram(program, parameters, 1) != 0;
  };
  dialog = [this](CFDSettings& s, bool full) {
    CfdDialog d(s, full, window_.Frame());
    return d.exec() == QDialog::Accepted ? 1 : 0;
  };
  ForeignFileHandlers h;
  h.handles = [](int code, bool import) { return !import && (code == kCfdOutputCode || code == kCfdGeometryCode); };
  h.write = [this](int, const std::string& path) { return WriteSolverFiles(path); };
  handlers_ = program.ForeignFiles().Add(std::move(h));
  program.AddModelChunkOwner(&chunks_);
}

CfdParts::~CfdParts() {
  program_.RemoveModelChunkOwner(&chunks_);
  program_.ForeignFiles().Remove(handlers_);
}

int CfdParts::CfdGrid(int argument) {
  CFDSettings& s = TheCfdSettings();
  if (!dialog || !dialog(s, argument != 0)) return 0;
  BaseGridClass& grid = TheGrid;
  const bool cells = grid.cells.size() == size_t(grid.LineCount(0)) * grid.LineCount(1) * grid.LineCount(2) &&
                     !grid.cells.empty();
  // The cells stand while the grid still shows them: loaded solver results
  // fill the same records with flows, which are no blockages.
  if (argument != 0 && !(s.options & kCfdFillChanged) && s.valid && cells && grid.volumeMode == kVolumeCells)
    return 1;
  Model3DClass& model = program_.Model();
  // Each recorded cell shows as a cross on the model view while the passes
  // run; the view is brought up to date every 51 crosses. A shown grid is
  // redrawn at the end with its cells in place of the crosses; otherwise the
  // crosses stay as the sign of what was found.
  Draw3DClass& canvas = window_.Canvas().canvas;
  canvas.SetPen(TColor(model.highlightColour), psSolid, 1);
  markersDrawn = 0;
  CfdRun run;
  run.marker = [this, &canvas](const Vector3D& p) {
    canvas.DrawCrossMarker(p.x, p.y, p.z);
    if (++markersDrawn % 51 == 0) canvas.UpdateControl();
  };
  const int r = CalcCFDBlockages(grid, model, program_.Analysis(), s, program_.Feedback(), run);
  // The grid was retitled with its CFD channels: the view's heading is drawn
  // afresh and the grid panel's data list refilled.
  TheModelLegend.Invalidate();
  model.UpdateInterface(kEvGridChannels);
  // The redraw ends by clearing the status bar, so "Done..." follows it.
  if (grid.header.shownInViews) window_.RedrawCanvas();
  else canvas.UpdateControl();
  program_.Model().ShowStatus(r ? "Done..." : "", "");
  return r;
}

int CfdParts::WriteSolverFiles(const std::string& path) {
  CFDSettings& s = TheCfdSettings();
  Model3DClass& model = program_.Model();
  CfdFileInputs in;
  if (ProjectInfo* info = program_.ProjectInformation()) in.projectJob = info->jobName;
  in.modelFile = program_.CurrentFile();
  in.date = GetDateTimeText(0, 0);
  in.terrainClass = model.terrainClass;
  CfdFileResult result;
  std::string error;
  // Cells that hold loaded solver results (not blockages) are not written.
  if (!TheGrid.cells.empty() && TheGrid.volumeMode != kVolumeCells) {
    // Named by the grid's title: the volume may be a 3-D lighting or
    // insolation calculation as well as loaded solver results.
    const std::string title = TheGrid.Title();
    const std::string held = title == "CFD Analysis" ? "CFD results"
                             : title.empty()         ? "3-D results"
                                                     : title + " results";
    program_.Messages().Show(
        "The analysis grid holds " + held + ", not the CFD cell grid: run the CFD grid analysis first.", kSetOk,
        kKindWarning);
    return 0;
  }
  if (!WriteCFDInputFiles(TheGrid, model, s, in, path, result, error)) {
    // An unwritable file is an error with the advice every such file gets.
    if (result.cannotCreate) model.ShowErrorMessage(error, 0);
    else program_.Messages().Show(error, kSetOk, kKindWarning);
    return 0;
  }
  // The files are written from the cells: the grid shows them (a redraw
  // clears the status bar, so it comes before the words below).
  BaseGridClass& grid = TheGrid;
  if (!grid.cells.empty()) grid.volumeMode = kVolumeCells;
  if (grid.header.shownInViews) window_.RedrawCanvas();
  if (s.options & kCfdRunSolver) {
    model.ShowStatus("Invoking Ventara...", "");
    if (!start || !start("Ventara", CfdSolverArguments(s, result)))
      program_.Messages().Show(
          "The CFD solver \"Ventara\" could not be started. Please check that it is installed and on the search "
          "path.\n\nThe solver files were written:\n" +
              result.geometryFile + "\n" + result.controlFile,
          kSetOk, kKindWarning);
  }
  // The flow check is the last word: unbalanced flows are said only here.
  model.ShowStatus(result.flowCheck.c_str(), "");
  return 1;
}

std::unique_ptr<CfdParts> InstallCfdParts(ProgramInterface& program, WindowInterface& window, CommandSet& set) {
  auto parts = std::make_unique<CfdParts>(program, window);
  CfdParts* p = parts.get();
  set.Bind(cmd::kCfdGrid, [p](int a) { return Recorded(p->CfdGrid(a)); });
  return parts;
}

}  // namespace olx::app
