#include "analysis/insolation/ui/insolation_parts.h"

#include <QMainWindow>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/insolation/grid_comfort.h"
#include "analysis/insolation/insolation.h"
#include "analysis/insolation/shading_potential.h"
#include "analysis/insolation/ui/insolation_dialog.h"
#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/solar/ui/options_dialog_run.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/solar_parts.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/widgets/window_interface.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace olx::app {

namespace {
constexpr std::int32_t kOption2DetailedMasks = 1;
constexpr std::int32_t kDisplayComfort = 9;  // the zone temperatures or grid comfort
}

InsolationParts::InsolationParts(ProgramInterface& program, WindowInterface& window, GridParts& grid)
    : program_(program), window_(window), grid_(grid) {
  // The grid panel's insolation and comfort buttons.
  grid_.Panel().commands.calculations[1] = cmd::kCumulativeInsolation;
  grid_.Panel().commands.calculations[2] = cmd::kSpatialComfort;
  views_ = std::make_unique<RadiantViews>();
  later_ = std::make_unique<QObject>();
  grid_.beforeDraw = [this] { FollowClock(); };
}

InsolationParts::~InsolationParts() { grid_.beforeDraw = nullptr; }

namespace {
// What every grid calculation reads: the model and its engine, the grid and
// its legend, the site, and the climate when a weather file is loaded.
template <class Context>
void SetModelInputs(Context& c, ProgramInterface& p) {
  c.model = &p.Model();
  c.engine = &p.Analysis();
  c.grid = &TheGrid;
  c.legend = &TheModelLegend;
  c.site = &SunPosition;
  c.climate = p.Climate();
}

GridComfortContext ComfortContext(ProgramInterface& p, RadiantViews* views, std::int32_t* stamp) {
  GridComfortContext c;
  SetModelInputs(c, p);
  c.sidePath = p.CurrentFile().empty() ? std::string() : RadiantSidePath(p.CurrentFile());
  c.views = views;
  c.keptStamp = stamp;
  c.zoneDay = TheComfortZoneDays();
  // A weather file chosen when the climate check asks for one counts.
  c.currentClimate = [&p] { return p.Climate(); };
  return c;
}
}  // namespace

int InsolationParts::SpatialComfort() {
  GridComfortContext c = ComfortContext(program_, views_.get(), &viewsStamp_);
  int done = 0;
  {
    CalculationGuard guard;
    grid_.SetCalculating(true);
    done = CalcGridComfort(c, true);
    grid_.SetCalculating(false);
  }
  if (!done && !c.lastMessage.empty() && c.lastMessage != "Calculation aborted!")
    program_.Messages().Show(c.lastMessage, kSetOk, kKindMessage);
  // The comfort values then follow the clock at every drawing of the view
  // (display state 9, the zone temperatures' state, which gives way to the
  // grid's comfort).
  if (done) program_.Model().displayMode = kDisplayComfort;
  if (done && c.fallbackZones > 0)
    c.lastMessage = "Zone temperatures not calculated: 21\xB0" "C air and 26\xB0" "C surfaces assumed.";
  program_.Status().SetProgress(-1.0f);
  grid_.Refresh();
  program_.CalculationEnded();
  program_.Status().ShowStatus(c.lastMessage.c_str(), "");  // last, as above
  return done;
}

void InsolationParts::FollowClock() {
  if (program_.Model().displayMode != kDisplayComfort) return;
  if (!TheGrid.header.shownInViews || !TheGrid.resultsPresent || TheGrid.Title() != kComfortTitle) return;
  GridComfortContext c = ComfortContext(program_, views_.get(), &viewsStamp_);
  if (!ComfortViewsAvailable(c)) {
    // The model's comfort results were built over views whose side file is
    // missing or broken: the values shown belong to the run's hour, not the
    // clock's. The views are worked out again once, after this drawing, as
    // the comfort run does (with its progress and Esc), and then followed.
    const std::int32_t kept = TheComfortHost().keptStamp ? *TheComfortHost().keptStamp : viewsStamp_;
    if (c.climate && rebuildTried_ != kept) {
      rebuildTried_ = kept;
      QTimer::singleShot(0, later_.get(), [this] { SpatialComfort(); });
    }
    return;
  }
  GridComfortPass(c);
}

int InsolationParts::Insolation() {
  Model3DClass& m = program_.Model();
  AnalysisClass& engine = program_.Analysis();
  const bool gridShown = TheGrid.header.shownInViews != 0;
  InsolationDialog dialog(engine.settings, SunPosition.latitude, gridShown, window_.Frame());
  dialog.showTestPoints = m.IsOptionSet(kOptionShowTestPoints);
  dialog.accuracy = ShadingMaskAccuracy();
  dialog.SetHelp(HelpShower());
  dialog.FillFromSettings();
  if (!ConfirmOptions(dialog, program_.Messages(), "Culmulative Insolation")) return 0;
  m.SetOption(kOptionShowTestPoints, dialog.showTestPoints ? 1 : 0);
  if (!gridShown) {
    m.SetOption2(kOption2DetailedMasks, 1);
    ShadingMaskAccuracy() = dialog.accuracy;
  }
  // The surfaces without detailed shading take the adjacency run's tables:
  // current ones, read from the side file after a reopen.
  if (!gridShown && !(engine.settings.flags & kInsolationDetailedShading) && checkAdjacencies &&
      !checkAdjacencies())
    return 0;
  window_.Frame()->repaint();
  InsolationContext c;
  SetModelInputs(c, program_);
  c.tables = &TheShadingTables();
  c.density = ShadingMaskAccuracy();
  c.redraw = [this] {
    grid_.Panel().UpdateFromGrid();
    window_.RedrawCanvas();
  };
  c.inform = [this](const std::string& text) { program_.Messages().Show(text, kSetOk, kKindMessage); };
  int done = 0;
  {
    CalculationGuard guard;
    grid_.SetCalculating(true);
    done = CalcInsolation(c, dialog.Period());
    grid_.SetCalculating(false);
  }
  program_.Status().SetProgress(-1.0f);
  grid_.Refresh();
  program_.CalculationEnded();
  // Said last: the redraws and the refresh above put their own texts there.
  program_.Status().ShowStatus(c.lastMessage.c_str(), "");
  if (done && dialog.AutoSave()) program_.Dispatcher().DoCommand(cmd::kSaveAfterCalculation, 0);
  return done;
}

int InsolationParts::ShadingPotential() {
  AnalysisClass& engine = program_.Analysis();
  const bool gridShown = TheGrid.header.shownInViews != 0;
  ShadingPotentialDialog dialog(engine.settings, gridShown, window_.Frame());
  dialog.SetHelp(HelpShower());
  if (!ConfirmOptions(dialog, program_.Messages(), "Project Shading Potential")) return 0;
  ShadingPotentialContext c;
  SetModelInputs(c, program_);
  if (!gridShown) {
    // A run that cannot start says so before anything is given up.
    const std::string refused = ObjectShadingPotentialRefusal(c);
    if (!refused.empty()) {
      program_.Messages().Show(refused, kSetOk, kKindMessage);
      return 0;
    }
    // On the objects the ray nodes take the place of the rays and particles
    // held: the user is asked before they go ("Clear..." of the rays page).
    if (program_.Dispatcher().DoCommand(cmd::kClearRays, 0) == 0) return 0;
  }
  window_.Frame()->repaint();
  c.redraw = [this] {
    grid_.Panel().UpdateFromGrid();
    window_.RedrawCanvas();
  };
  // The dialog's dates for this run only: the model keeps its own.
  const AnalysisSettings kept = engine.settings;
  const AnalysisSettings run = dialog.RunSettings();
  engine.settings.startDay = run.startDay;
  engine.settings.stopDay = run.stopDay;
  int done = 0;
  std::vector<ShadingRayNode> nodes;
  {
    CalculationGuard guard;
    grid_.SetCalculating(true);
    done = gridShown ? CalcGridShadingPotential(c) : CalcObjectShadingPotential(c, nodes);
    grid_.SetCalculating(false);
  }
  engine.settings.startDay = kept.startDay;
  engine.settings.stopDay = kept.stopDay;
  if (!done && !c.partial && !c.lastMessage.empty()) program_.Messages().Show(c.lastMessage, kSetOk, kKindMessage);
  std::string status = c.lastMessage;
  if (done && !gridShown) {
    if (ShadingRayNodeDisplay()) ShadingRayNodeDisplay()(nodes);
    char text[96];
    std::snprintf(text, sizeof text, "%d ray nodes on the obstructions of the selected surfaces.", int(nodes.size()));
    status = text;
  }
  program_.Status().SetProgress(-1.0f);
  grid_.Refresh();
  program_.CalculationEnded();
  // Said last: the redraws and the refresh above put their own texts there.
  program_.Status().ShowStatus(status.c_str(), "");
  if (done && dialog.AutoSave()) program_.Dispatcher().DoCommand(cmd::kSaveAfterCalculation, 0);
  return done;
}

int RunSolarStress(ProgramInterface& program, SunPathDiagram& d, int object) {
  const LocationData* climate = program.Climate();
  Model3DClass& m = program.Model();
  if (!climate) {
    program.Messages().Show("Solar stress needs climate data: load a weather file first.", kSetOk, kKindMessage);
    return 0;
  }
  float elevation = 0.0f;
  if (m.IsValidObject(object)) {
    const ObjectData& o = m.objects[object];
    const Vector3D n = FrontNormal(o);
    elevation = std::asin(std::clamp(n.z, -1.0f, 1.0f));
  }
  program.Status().ShowStatus("Calculating Solar Stress...", "");
  int done = 0;
  {
    CalculationGuard guard;
    done = CalcSolarStress(
        d, SunPosition, *climate, elevation, [] { return CheckForEscape() != 0; },
        [&program](float f) { program.Status().ShowProgress(f); });
  }
  if (!done) AbortRequested.store(0);
  program.Status().ShowStatus(nullptr, "");
  program.Status().SetProgress(-1.0f);
  return done;
}

std::unique_ptr<InsolationParts> InstallInsolationParts(ProgramInterface& program, WindowInterface& window,
                                                        CommandSet& set, GridParts& grid, SolarParts& solar) {
  auto parts = std::make_unique<InsolationParts>(program, window, grid);
  InsolationParts* p = parts.get();
  // The overshadowing window's solar stress modes run here.
  solar.Overshadowing().solarStress = [&program](SunPathDiagram& d, int object) {
    return RunSolarStress(program, d, object);
  };
  set.Bind(cmd::kCumulativeInsolation, [p](int) { return Recorded(p->Insolation()); });
  set.Bind(cmd::kShadingPotential, [p](int) { return Recorded(p->ShadingPotential()); });
  set.Bind(cmd::kSpatialComfort, [p](int) { return Recorded(p->SpatialComfort()); });
  return parts;
}

std::function<void(const std::string&)> InsolationParts::HelpShower() {
  return HelpTopicShower(program_);
}

}  // namespace olx::app
