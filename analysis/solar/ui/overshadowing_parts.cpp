#include "analysis/solar/ui/overshadowing_parts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <QDesktopServices>
#include <QWidget>

#include "analysis/grid/legend.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "model/surface_tiles.h"
#include "common/length_units.h"
#include "common/orielux_settings_keys.h"
#include "common/sun_position.h"
#include "common/widgets/dialog_owner.h"
#include "common/widgets/window_place_widget.h"
#include "model/model3d.h"
#include "model/analysis.h"

namespace olx::app {

OvershadowingParts::OvershadowingParts(ProgramInterface& program, QWidget* mainWindow)
    : program_(program), mainWindow_(mainWindow) {
  // The diagram names its locked object and the object of its calculated sky
  // grid by number: deleting an object before them would otherwise hand
  // both to the next object, and deleting the object itself to another.
  SunPathDiagram& d = TheSunPathDiagram();
  program_.Model().FollowObjectIndex(&d.lockedObject);
  program_.Model().FollowObjectIndex(&d.gridObject);
}

OvershadowingParts::~OvershadowingParts() {
  SunPathDiagram& d = TheSunPathDiagram();
  program_.Model().StopFollowingObjectIndex(&d.lockedObject);
  program_.Model().StopFollowingObjectIndex(&d.gridObject);
}

OvershadowingWindow* OvershadowingParts::Window() const { return window_.data(); }

int OvershadowingParts::ShowWindow() {
  if (!window_) {
    ProgramInterface& p = program_;
    OvershadowingHost h;
    h.model = &p.Model();
    h.analysis = &p.Analysis();
    h.sun = &SunPosition;
    h.diagram = &TheSunPathDiagram();
    h.legend = &TheSunPathLegend();
    h.tables = &TheShadingTables();
    h.currentColours = [&p] {
      const UserSettings& now = p.Settings();
      SunPathColours c;
      c.grid = TColor(now.gridColour);
      c.deflt = TColor(now.defaultColour);
      c.selected = TColor(now.selectedColour);
      c.cursor = TColor(now.cursorColour);
      c.canvas = TColor(now.canvasColour);
      return c;
    };
    h.colours = h.currentColours();
    h.skyModel = p.Analysis().settings.skyModel;
    h.currentSkyModel = [&p] { return int(p.Analysis().settings.skyModel); };
    h.shadowFlags = [] { return TheShadowSettings().displayFlags; };
    h.modelPath = [&p] { return p.CurrentFile(); };
    // The program's date and time follow (as from a peer: this window
    // redraws itself).
    h.sunChanged = [&p] {
      p.Model().UpdateInterface(-kEvDay);
      p.Model().UpdateInterface(-kEvTime);
      // The model view follows the sun too: seen from the sun, or its
      // shadows redrawn (the notices leave the view alone while this
      // window, not the main one, is active).
      if (TheShadowSettings().displayFlags & kShadeSunView)
        p.Dispatcher().DoCommand(cmd::kSolarView, 0);
      else if (p.Model().displayMode == 1)
        p.RedrawViews();
    };
    h.status = [&p](const std::string& text) { p.Model().ShowStatus(text.c_str(), ""); };
    h.runCommand = [&p](int command) { return p.Dispatcher().DoCommand(command, 0); };
    h.stepTime = [&p](int direction) { p.Dispatcher().DoCommand(cmd::kTimeStep, direction); };
    h.stepDate = [&p](int direction) { p.Dispatcher().DoCommand(cmd::kDateStep, direction); };
    h.solarStress = [this](SunPathDiagram& d, int object) { return solarStress ? solarStress(d, object) : 0; };
    // The window's questions and messages belong to it while shown: a window
    // manager keeps a dialog's owner just under it, and the main window
    // would otherwise come over the diagram until the box is answered.
    h.ask = [this, &p](const std::string& text) {
      const ScopedDialogOwner owner(window_);
      return p.Model().ShowMessage(text, MessageSink::kButtonsYesNo, MessageSink::kIconQuestion,
                                   MessageSink::kResultNo) == MessageSink::kResultYes;
    };
    h.message = [this, &p](const std::string& text) {
      const ScopedDialogOwner owner(window_);
      p.Model().ShowMessage(text, MessageSink::kButtonsOk, MessageSink::kIconInformation);
    };
    h.openFile = [](const std::string& path) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    h.customScale = [this, &p](int kind, float* maximum, float* minimum) {
      scaleMaximum = *maximum;
      scaleMinimum = *minimum;
      const int chosen = p.Dispatcher().DoCommand(cmd::kCustomScaleChoice, kind);
      *maximum = scaleMaximum;
      *minimum = scaleMinimum;
      return chosen;
    };
    h.showHelp = HelpTopicShower(p);
    h.closing = [this] { SaveWindowPlacement(orielux_settings::kSunPathWindow.name, window_); };
    // The model view's annual sun-path figure follows the diagram's flag.
    h.annualChanged = [&p] {
      if (p.Model().displayMode == 1 && (TheShadowSettings().displayFlags2 & kShade2AnnualSunPath))  // shadows shown
        p.RedrawViews();
    };
    h.exactPoints = [&p] { return p.Settings().randomPoints != 0; };
    window_ = new OvershadowingWindow(std::move(h), mainWindow_);
    // A place kept from an earlier run counts as placed (a short text is
    // none: the window is then centred over the main window when shown).
    if (ReadSetting(orielux_settings::kSunPathWindow).size() > 2) {
      RestoreWindowPlacement(orielux_settings::kSunPathWindow.name, window_,
                             orielux_settings::kSunPathWindow.defaultText, QGuiApplication::queryKeyboardModifiers());
      placed_ = true;
    }
  }
  if (!placed_) {
    CentreControlOn(mainWindow_, window_);
    placed_ = true;
  }
  // A window closed while minimised comes back up when asked for.
  if (window_->windowState() & Qt::WindowMinimized)
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
  return 1;
}

void OvershadowingParts::SunMoved() {
  if (window_ && window_->isVisible()) window_->RedrawDiagram();
}

void OvershadowingParts::Update() {
  TheSunPathLegend().Invalidate();
  SunMoved();
}

void OvershadowingParts::ModelLoaded() {
  SunPathDiagram& d = TheSunPathDiagram();
  d.gridObject = -1;
  d.lockedObject = -1;
  d.flags &= ~kSunPathCalculated;
  SunMoved();
}

int OvershadowingParts::EditSubdivision(int command) {
  SubdivisionDialog dialog(TheSubdivisionSettings(), GlobalLengthUnits, mainWindow_);
  dialog.SetHelp(HelpTopicShower(program_));
  if (dialog.exec() != QDialog::Accepted) return 0;
  const SubdivisionSettings& s = TheSubdivisionSettings() = dialog.Values();
  TileLayout layout;
  layout.size[0] = s.sizeX;
  layout.size[1] = s.sizeY;
  layout.size[2] = s.sizeZ;
  layout.offset = s.offset;
  layout.flags = s.flags;
  if (command == cmd::kSensorPoints) return CreateSensorPoints(program_.Model(), -1, layout);
  return CreateRectangularTiles(program_.Model(), -1, layout);
}

int OvershadowingParts::ChooseColourScale(int kind, bool withRange) {
  float maximum = scaleMaximum, minimum = scaleMinimum;
  const int chosen = RunColourScaleDialog(window_ ? static_cast<QWidget*>(window_.data()) : mainWindow_, kind, withRange,
                                          &maximum, &minimum, HelpTopicShower(program_));
  if (chosen >= 0 && withRange) scaleMaximum = maximum, scaleMinimum = minimum;
  return chosen;
}

void BindOvershadowingCommands(CommandSet& set, OvershadowingParts& host) {
  set.Bind(cmd::kSunPathDiagram, [&host](int) { return Recorded(host.ShowWindow()); });
  set.Bind(cmd::kSensorPoints, [&host](int) { return Recorded(host.EditSubdivision(cmd::kSensorPoints)); });
  set.Bind(cmd::kRectangularTiles, [&host](int) { return Recorded(host.EditSubdivision(cmd::kRectangularTiles)); });
  set.Bind(cmd::kColourScaleChoice, [&host](int kind) { return Recorded(host.ChooseColourScale(kind, false)); });
  set.Bind(cmd::kCustomScaleChoice, [&host](int kind) { return Recorded(host.ChooseColourScale(kind, true)); });
}

}  // namespace olx::app
