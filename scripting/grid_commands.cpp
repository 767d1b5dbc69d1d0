// grid., grid3d., ray. and rays.: the analysis grid's files, display and
// cellular shading steps, its 3-D volume, the single test ray and the
// acoustic rays. Paths are taken as given; files are written through a
// temporary file and renamed, and a write that failed answers -1.
#include <cmath>
#include "common/angles.h"
#include <string>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_file.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/shading_potential.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/program_interface.h"
#include "common/escape.h"
#include "common/file_helpers.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/script_command.h"
#include "scripting/word_tables.h"

namespace olx::scripting {

namespace cmd = olx::app::cmd;

namespace {


std::string PathArgument(std::string_view args) { return std::string(TrimBlanks(args)); }

}  // namespace

int ScriptInterpreter::NotAvailable(std::string_view what) {
  Log("\"" + std::string(what.substr(0, 64)) + "\" is not available yet.");
  return 0;
}

int ScriptInterpreter::Grid(const Command& c) {
  BaseGridClass& g = TheGrid;
  const std::string_view v = c.verb;
  if (MatchesWord(v, "save", 4)) {
    std::string path = PathArgument(c.args);
    if (path.empty()) return 0;
    return g.WriteGridFile(SetFileExtension(path, "grd", 0)) ? 1 : -1;
  }
  if (MatchesWord(v, "load", 4)) {
    const std::string path = PathArgument(c.args);
    if (path.empty()) return 0;
    const int loaded = g.LoadFile(path, 0);
    if (window_.gridChanged) window_.gridChanged();
    return loaded ? 2 : -1;
  }
  if (MatchesWord(v, "expo", 4)) {
    std::string path = PathArgument(c.args);
    if (path.empty()) return 0;
    const int channel = g.header.shownChannel < 5 ? g.header.shownChannel : 0;
    const std::string title = g.ChannelName(channel);
    return g.ExportText(SetFileExtension(path, "csv", 0), title.c_str()) ? 1 : -1;
  }
  if (MatchesWord(v, "impo", 4)) {
    int mode = 0;
    if (MatchesWord(v, "import.", 7)) {
      const int m = LookupKeyword(FirstWord(v.substr(7)), words::kGridImportModes);
      if (m > 0) mode = m;
    }
    const std::string path = PathArgument(c.args);
    if (path.empty()) return 0;
    const int channel = g.header.shownChannel < 5 ? g.header.shownChannel : 0;
    const std::string name = g.ChannelName(channel);
    const int logged = program_.Messages().LoggedCount();
    const int done = g.ImportText(path, name.c_str(), mode);
    if (window_.gridChanged) window_.gridChanged();
    // The reader logs its own failures; the one it leaves silent is the
    // question to resize the grid to the table, which a peer or a script
    // cannot answer (resizing clears every value).
    if (!done && program_.Messages().LoggedCount() == logged)
      Log("The grid data in " + path +
          " was not imported: its columns and rows differ from the grid's, and only a user at the window can agree "
          "to resize the grid to them.");
    return done ? 1 : -1;
  }
  if (MatchesWord(v, "show", 4)) {
    const bool show = ParseFlag(c.args, 1) > 0;
    olx::app::CommandDispatcher& d = program_.Dispatcher();
    if (d.IsBound(cmd::kAnalysisGrid)) {
      // The menu command toggles the mark: start from the opposite.
      g.header.shownInViews = show ? 0 : 1;
      d.DoCommand(cmd::kAnalysisGrid, 0);
    } else {
      g.header.shownInViews = show ? 1 : 0;
      program_.RedrawViews();
    }
    return 1;
  }
  if (MatchesWord(v, "rese", 4)) {
    g.ClearValues();
    if (window_.gridChanged) window_.gridChanged();
    return 1;
  }
  if (MatchesWord(v, "fit.sel", 7)) {
    if (testMode) return 1;
    olx::app::CommandDispatcher& d = program_.Dispatcher();
    if (!d.IsBound(cmd::kFitGridToSelection)) return NotAvailable(c.text);
    const bool heldResults = g.resultsPresent || !g.cells.empty();
    const int logged = program_.Messages().LoggedCount();
    if (d.DoCommand(cmd::kFitGridToSelection, ParseFlag(c.args, 0) > 0 ? 1 : 0) <= 0) {
      // Not fitted: the grid's results would have gone, which nobody could
      // agree to, or the selection spans no area (the fit said so).
      if (heldResults)
        Log("The analysis grid was not fitted to the selection: it holds results that the fit would discard "
            "(grid.rese and grid3d.dele clear them first).");
      else if (program_.Messages().LoggedCount() == logged)
        Log("The analysis grid was not fitted to the selection.");
      return -1;
    }
    g.header.shownInViews = 1;
    if (window_.redrawView) window_.redrawView();
    return 1;
  }
  if (MatchesWord(v, "shade.", 6)) {
    ShadingPotentialContext context;
    context.model = &program_.Model();
    context.engine = &program_.Analysis();
    context.grid = &g;
    context.legend = &TheModelLegend;
    context.site = &SunPosition;
    context.climate = program_.Climate();
    const std::string_view step = v.substr(6);
    if (MatchesWord(step, "set", 3)) return SetupCellularShading(context, 1) ? 1 : -1;
    if (MatchesWord(step, "run", 3)) {
      // The script moves the sun between the steps; the argument is the
      // weight of this position (none: 0, which adds nothing).
      float weight = 0.0f;
      if (ReadFloats(c.args, &weight, 1) != 1 || !std::isfinite(weight)) weight = 0.0f;
      RunCellularShading(context, SunPosition, weight);
      return 1;
    }
    if (MatchesWord(step, "end", 3)) {
      FinishCellularShading(context);
      if (window_.gridChanged) window_.gridChanged();
      return 1;
    }
    return 0;
  }
  if (MatchesWord(v, "fit.val", 7)) {
    g.AutoRange(0.0f);
    if (window_.gridChanged) window_.gridChanged();
    return 1;
  }
  return 0;
}

int ScriptInterpreter::Grid3D(const Command& c) {
  BaseGridClass& g = TheGrid;
  const std::string_view v = c.verb;
  if (MatchesWord(v, "init", 4)) return g.Init3DData(g.nx, g.ny, g.nz) ? 1 : -1;
  if (MatchesWord(v, "dele", 4)) {
    g.Free3DData();
    return 1;
  }
  if (MatchesWord(v, "setf", 4) || MatchesWord(v, "getf", 4)) {
    int slice = -1;
    // A slice outside the volume's lines is refused, never clamped.
    if (ReadInts(c.args, &slice, 1) != 1 || g.cells.empty() || slice < 0 || slice >= g.LineCount(g.NormalAxis()))
      return 0;
    if (MatchesWord(v, "setf", 4)) {
      g.StoreSliceIn3D(slice, 1);
    } else {
      g.currentSlice = slice;
      g.Update3DSlice(0, 0);
      if (window_.gridChanged) window_.gridChanged();
    }
    return 2;
  }
  if (MatchesWord(v, "rese", 4)) {
    if (!g.cells.empty()) g.cells.assign(g.cells.size(), GridCell3D{});
    return 1;
  }
  return 0;
}

int ScriptInterpreter::Ray(const Command& c) {
  AnalysisClass& engine = program_.Analysis();
  RayBuffer& rays = engine.Buffer();
  const std::string_view v = c.verb;
  const bool trace = MatchesWord(v, "trace", 5), shoot = MatchesWord(v, "shoo", 4);
  if (trace || shoot) {
    int kind = 0;
    float numbers[4] = {0, 0, 0, 0};
    const int read = ReadFloats(c.args, numbers, 4);
    if (read >= 1 && std::fabs(numbers[0]) < 1e6f) kind = int(numbers[0]);
    if (read < 1 || kind == 0) kind = LookupKeyword(FirstWord(c.args), words::kRayTraceKinds);
    if (rays.entries.empty() && !engine.AllocRayBuffer(32)) return -1;
    // Entry 0: the source (its first point) and the point the ray leaves
    // through (its second).
    const Vector3D source = rays.entries.front().directionPoint;
    Vector3D through(numbers[1], numbers[2], numbers[3]);
    if (shoot) {
      RotationClass turn(numbers[1] * kRadiansPerDegreeF, numbers[2] * kRadiansPerDegreeF);
      through = turn.RotatePoint(source + Vector3D(10.0f, 0.0f, 0.0f), source);
    } else {
      // The ray leaves the source towards the point given. The engine counts
      // hits from half way between its two points on, so the ray starts 10
      // units from the source, as a shot one does: a point far beyond a wall
      // or a ceiling would otherwise skip them.
      const Vector3D way = through - source;
      const float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
      if (std::isfinite(length) && length > 10.0f) through = source + way * (10.0f / length);
    }
    engine.SetRayOrigin(0, through.x, through.y, through.z);
    engine.SetRayObject(0, -1);
    rays.pathLength = 0;
    if (engine.GetMaxReflections() < 1) engine.SetMaxReflections(16);
    if (kind == 1)
      engine.TraceRay(0);
    else if (kind == 2)
      engine.TraceRayThroughGlazing(0);
    else
      engine.CastRay(0);
    return 1;
  }
  if (MatchesWord(v, "draw", 4)) {
    int n = rays.pathLength;
    ReadInts(c.args, &n, 1);
    if (n > 0 && window_.cursor) {
      // The engine draws on no view of its own: the path goes on the model
      // view for this call.
      Draw3DClass* before = engine.GetCanvas();
      engine.SetCanvas(&window_.cursor->canvas);
      engine.DrawRayPath(std::min(n, int(rays.entries.size())), 0);
      engine.SetCanvas(before);
      window_.cursor->canvas.UpdateControl();
    }
    return 1;
  }
  return 0;
}

int ScriptInterpreter::Rays(const Command& c) {
  RayManagementClass& store = TheRayStore();
  Model3DClass& m = program_.Model();
  const std::string_view v = c.verb;
  if (MatchesWord(v, "save", 4)) {
    std::string path = PathArgument(c.args);
    if (path.empty()) return 0;
    std::string message;
    if (SaveRayFile(store, path, message)) return 1;
    if (!message.empty()) Log(message);
    return -1;
  }
  if (MatchesWord(v, "free", 4)) {
    if (store.GetCount() > 0) {
      store.Clear();
      if (window_.updateInfoDisplay) window_.updateInfoDisplay();
    }
    return 1;
  }
  if (MatchesWord(v, "upda", 4)) {
    if (store.GetNodeCount() > 0) CalcRayLevels(store, ObjectAbsorption(m, program_.Library()), &m);
    return 1;
  }
  if (MatchesWord(v, "rewi", 4)) {
    RewindAnimation(store);
    if (m.displayMode == 10 && window_.redrawView) window_.redrawView();
    return 1;
  }
  if (MatchesWord(v, "step", 4)) {
    int n = ReadWhole(c.args, 0);
    if (n == 0) n = 1;
    SetAnimationDistance(store, store.animationDistance + float(n) * store.animationStep);
    if (window_.redrawView) window_.redrawView();
    // The rays page's time label shows the new distance at once.
    if (window_.updateInfoDisplay) window_.updateInfoDisplay();
    return 1;
  }
  if (MatchesWord(v, "gener", 5) || MatchesWord(v, "spray", 5)) {
    // Without a kind the word says nothing to do: refused as a wrong word
    // is. A kind not known is taken and changes nothing.
    const std::string_view kind = FirstWord(c.args);
    if (kind.empty()) return 0;
    const int mode = LookupKeyword(kind, words::kRayGenerationKinds);
    if (mode < 0) return 1;
    store.generationMode = mode;
    std::string message;
    RayGenerationOptions options;
    options.seed = 1;  // the same rays for the same model, as a script expects
    int done = 0;
    {
      CalculationGuard guard;
      done = GenerateRays(store, m, program_.Analysis(), ObjectAbsorption(m, program_.Library()), program_.Feedback(),
                          options, message);
    }
    if (!done && !message.empty()) Log(message);
    if (window_.updateInfoDisplay) window_.updateInfoDisplay();
    return done ? 1 : -1;
  }
  if (MatchesWord(v, "anim", 4)) {
    if (store.GetCount() <= 0) return 0;
    if (m.displayMode != 10) {
      m.displayMode = 10;
      if (window_.redrawView) window_.redrawView();
    }
    // A second rays.anim (or the view's own run) stops the one going.
    if (store.running) {
      store.running = 0;
      return 1;
    }
    if (m.displayMode == 10) program_.Dispatcher().DoCommand(cmd::kRayAnimation, 0);
    return 1;
  }
  return 0;
}

}  // namespace olx::scripting
