#include "analysis/lighting/ui/lighting_parts.h"

#include "analysis/solar/ui/options_dialog_run.h"

#include <QDialog>
#include <QMainWindow>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/lighting/light_at_point.h"
#include "analysis/lighting/lighting.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "analysis/lighting/ui/spatial_analysis_wizard.h"
#include "canvas/model_canvas.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/widgets/window_interface.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"

namespace olx::app {

namespace {
constexpr std::int32_t kOptionShowTestPoints = 2048;
constexpr int kNotifyAutonomy = 292;
}  // namespace

void ApplyDesignSky(ProgramInterface& program, float lux) {
  LightingContext c;
  c.model = &program.Model();
  c.engine = &program.Analysis();
  c.grid = &TheGrid;
  c.legend = &TheModelLegend;
  SetDesignSkyIlluminance(c, lux);
}

int LightingParts::Lighting() {
  Model3DClass& m = program_.Model();
  AnalysisClass& engine = program_.Analysis();
  bool showTestPoints = m.IsOptionSet(kOptionShowTestPoints);
  int full3D = (engine.settings.flags & kSettingsFull3D) ? 1 : 0;
  int lightType = engine.settings.lightType == 0 ? 0 : 1;
  bool autoSave = false;
  // Nobody to ask (another program's or a script's command): the settings
  // as the dialog would have shown them.
  if (!program_.Messages().MayAsk()) {
    program_.Messages().NotAsked("Lighting Analysis", "the current settings were taken");
  } else {
    LightingDialog dialog(engine.settings, &SunPosition, window_.Frame());
    dialog.showTestPoints = showTestPoints;
    dialog.SetHelp(HelpShower());
    dialog.FillFromSettings();
    if (dialog.exec() != QDialog::Accepted) return 0;
    showTestPoints = dialog.showTestPoints;
    full3D = dialog.Full3D();
    lightType = dialog.LightType();
    autoSave = dialog.AutoSave();
  }
  m.SetOption(kOptionShowTestPoints, showTestPoints ? 1 : 0);
  m.SetZoneProperty(0, 11, float(engine.settings.designSky));
  // Surfaces without a material take typical values: the user hears which
  // before the run (a script or peer goes on, the warning in the error log).
  const std::vector<SurfaceWithoutMaterial> bare = SurfacesWithoutMaterial(m, program_.Library());
  if (!bare.empty() &&
      program_.Messages().Show(SurfacesWithoutMaterialWarning(m, bare), kSetOkCancel, kKindWarning, kResultOk) !=
          kResultOk)
    return 0;
  window_.Frame()->repaint();
  LightingContext c;
  c.model = &m;
  c.engine = &engine;
  c.grid = &TheGrid;
  c.legend = &TheModelLegend;
  c.library = &program_.Library();
  c.redraw = [this] {
    grid_.Panel().UpdateFromGrid();
    window_.RedrawCanvas();
  };
  bool told = false;  // a reason given in a box is not repeated on the status bar
  c.inform = [this, &told](const std::string& text) {
    told = true;
    program_.Messages().Show(text, kSetOk, kKindMessage);
  };
  // "Display Test Points": a small lime cross where each ray stopped.
  c.markPoint = [this](const Vector3D& p) {
    Canvas3DClass& canvas = window_.Canvas().canvas;
    canvas.SavePen();
    canvas.SetPen(RGBColour(0, 255, 0), psSolid, 1);
    canvas.DrawAxisCross(p.x, p.y, p.z, -2.0f);
    canvas.RestorePen();
  };
  c.showCanvas = [this] { window_.Canvas().canvas.UpdateControl(); };
  // One bar over the whole run, shown for a script or a peer too (the
  // model's own progress keeps quiet while their commands run); Esc, the
  // flag and the status texts as the program's.
  WorkFeedback& program = program_.Feedback();
  WorkFeedback run(program.Flag());
  run.escape = program.escape;
  run.status = program.status;
  run.step = program.step;
  run.progress = [this](float fraction) { program_.Status().SetProgress(fraction); };
  c.feedback = &run;
  CalculationGuard guard;
  grid_.SetCalculating(true);
  const int done = CalcLightLevels(c, full3D, lightType);
  grid_.SetCalculating(false);
  program_.Status().ShowStatus(told ? "" : c.lastMessage.c_str(), "");
  program_.Status().SetProgress(-1.0f);  // the bar goes; a negative fraction is no fraction to show
  grid_.Refresh();
  program_.CalculationEnded();
  if (done && autoSave) program_.Dispatcher().DoCommand(cmd::kSaveAfterCalculation, 0);
  return done;
}

int LightingParts::Autonomy() {
  Model3DClass& m = program_.Model();
  AnalysisClass& engine = program_.Analysis();
  AutonomyDialog dialog(engine.settings, window_.Frame());
  dialog.SetHelp(HelpShower());
  // Nobody to ask (a peer's or a script's command): the stored settings.
  if (!ConfirmOptions(dialog, program_.Messages(), "Daylight Autonomy")) return 0;
  LightingContext c;
  c.model = &m;
  c.engine = &engine;
  c.grid = &TheGrid;
  c.legend = &TheModelLegend;
  const int done = CalcDaylightAutonomy(c, dialog.Request(), SunPosition);
  if (!done)
    program_.Messages().Show("Daylight autonomy is worked out from daylight factors: run Calculate > Lighting "
                             "Levels first (on the analysis grid or on point objects).",
                             kSetOk, kKindMessage);
  m.UpdateInterface(kNotifyAutonomy);
  grid_.Refresh();
  window_.RedrawCanvas();  // the autonomy is the value now shown
  program_.CalculationEnded();
  return done;
}

int LightingParts::SpatialAnalysis() {
  // Only the period's days are handed on (to the analysis settings).
  if (!wizard_)
    wizard_ = new SpatialAnalysisWizard(program_.Analysis().settings, TheGrid.HasNodes(), SunPosition.latitude,
                                        window_.Frame());
  wizard_->SetGridHasNodes(TheGrid.HasNodes());
  wizard_->SetLatitude(SunPosition.latitude);
  return wizard_->exec() == QDialog::Accepted ? 1 : 0;
}

std::unique_ptr<LightingParts> InstallLightingParts(ProgramInterface& program, WindowInterface& window,
                                                    CommandSet& set, GridParts& grid) {
  auto parts = std::make_unique<LightingParts>(program, window, grid);
  LightingParts* p = parts.get();
  set.Bind(cmd::kLightingLevels, [p](int) { return Recorded(p->Lighting()); });
  set.Bind(cmd::kDaylightAutonomy, [p](int) { return Recorded(p->Autonomy()); });
  set.Bind(cmd::kSpatialAnalysis, [p](int) { return Recorded(p->SpatialAnalysis()); });
  return parts;
}

std::function<void(const std::string&)> LightingParts::HelpShower() {
  return HelpTopicShower(program_);
}

}  // namespace olx::app
