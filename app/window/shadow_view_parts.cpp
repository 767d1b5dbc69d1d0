/*
 * Connects the shadow, sun path and wind rose drawing to the model view, its menu and its
 * commands. The constructor hangs layer callbacks on the canvas, which calls them while drawing,
 * and the destructor takes them off again. Two settings steer the result: the model's displayMode
 * picks the layer, and the shared ShadowSettings pick the kind of shadow drawing and its flags.
 * Commands and menu entries change these and then ask for a redraw; dragging the sun can instead
 * update the lines on the canvas directly.
 */
#include "app/window/shadow_view_parts.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_display.h"
#include "analysis/solar/sun_path_view.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "analysis/solar/wind_rose.h"
#include "analysis/solar/wind_rose_drawing.h"
#include "analysis/solar/zone_temperature_display.h"
#include "app/command_dispatcher.h"
#include "app/command_ids.h"
#include "app/program.h"
#include "canvas/model_canvas.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "model/model3d.h"

namespace olx::app {

namespace {

// These are values of the model's displayMode. ShadowSettings has a displayMode of its own, with
// the kShadowMode values, which chooses what is drawn while the model is in kShadowsMode.
constexpr int kShadowsMode = 1;
constexpr int kWindRoseMode = 5;
constexpr int kNotifyShadowOptions = 209;

// A menu entry and the displayFlags bit it switches. The flag must be positive, as UpdateMenu
// tells the kinds of entry apart by the sign of their data.
struct FlagItem {
  const char* text;
  int flag;
};
const FlagItem kFlagItems[] = {
    {"Show All Shadows as &Outlines", kShadeOutlines},
    {"Show Outlines on &Ground", kShadeGroundOutlines},
    {"Display 3D &Sun Path", kShadeDaySunPath},
    {"&Reverse Sorting Procedure", kShadeReverseOrder},
    {"Show Building &Footprints in Plan", kShadeFootprints},
    {"&Hidden Zones Cast Shadows", kShadeHiddenCast},
    {"Hidden &Zones Receive Shadows", kShadeHiddenReceive},
    {"Show Re&flections Only", kShadeReflectionsOnly},
    {"Show Sh&adows Only", kShadeShadowsOnly},
    {"&Draw Reflection Obstructions", kShadeObstructions},
    {"O&nly Selected Objects Cast Shadows", kShadeSelectedOnly},
    {"Have &Transparency Affect Reflections", kShadeTransparentReflections},
};

}  // namespace

ShadowViewParts::ShadowViewParts(OrieluxProgram& program, ModelCanvas& canvas, QMainWindow* window,
                                 std::function<void()> redraw)
    : program_(program), canvas_(canvas), window_(window), redraw_(std::move(redraw)) {
  ShadowSettings& s = TheShadowSettings();
  // kShadeAnnualLoopShown tells what is on the canvas now. Carried over from stored options, it
  // would make ShowAnnualLoop(true) return without drawing the loop.
  s.displayFlags = program_.Settings().shadowOptions & ~(kShadeAnnualLoopShown | kShadeSunView);
  Model3DClass& m = program_.Model();
  display_ = std::make_unique<ShadowDisplay>(m, canvas_.canvas, SunPosition, s);
  display_->escape = [] { return CheckForEscape() != 0; };
  display_->progress = [&m](float f) { m.SetProgress(f); };
  display_->status = [&m](const std::string& text, const std::string& detail) {
    m.ShowStatus(text.empty() ? nullptr : text.c_str(), detail.c_str());
  };
  display_->message = [&m](const std::string& text, int icon) { m.ShowMessage(text, MessageSink::kButtonsOk, icon); };
  sunPaths_ = std::make_unique<SunPathView>(canvas_.canvas, SunPosition, s);
  // Without the day's path on the canvas a drag has nothing to erase: the
  // canvas is redrawn instead, as with Ctrl.
  sunPaths_->ctrlHeld = [] {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) ||
           !(TheShadowSettings().displayFlags & kShadeDaySunPath);
  };

  SketchLayers& layers = canvas_.sketch.layers;
  // The layer callbacks hold `this`, so the destructor has to clear them before the canvas can
  // draw again.
  layers.shadows = [this](int status) { return DrawShadowLayer(status); };
  layers.zoneTemperatures = [this] {
    DrawZoneTemperatures(program_.Model(), canvas_.canvas, SunPosition.hour);
    return 1;
  };
  layers.windRose = [this] {
    WindRoseText text;
    const CurrentClimate& climate = TheCurrentClimate();
    text.climateLoaded = climate.IsLoaded();
    text.climateName = std::string(climate.data.name) + " - " + climate.data.place;
    text.northAngle = SunPosition.northAngle;
    text.hideText = program_.Model().IsOption2Set(kOpt2CanvasTextHidden) != 0;
    text.axisColour = unsigned(program_.Settings().gridColour);
    text.textColour = unsigned(program_.Model().baseColour);
    WindRose& rose = TheWindRose();
    // Calculates on the first drawing, and again while the rose is still empty. Written as "not
    // above zero", the test also catches a maximum that is not a number. Without a climate the
    // rose gets null.
    if (!(rose.maximum > 0.0f)) rose.Calculate(climate.IsLoaded() ? &climate.data : nullptr);
    DrawWindRose(rose, canvas_.canvas, text);
  };
  // Set only when nobody else has given one. It holds no reference to this object, so the
  // destructor can leave it in place.
  if (!layers.northAngle) layers.northAngle = [] { return SunPosition.northAngle; };

  options_ = new QMenu(QStringLiteral("Shadow &Options"), window_);
  options_->setObjectName("MenuDisplayShadowOptions");
  for (const FlagItem& f : kFlagItems) {
    QAction* a = options_->addAction(QString::fromLatin1(f.text));
    a->setCheckable(true);
    a->setData(f.flag);
    QObject::connect(a, &QAction::triggered, options_, [this, flag = f.flag] { ToggleFlag(flag); });
  }
  options_->addSeparator();
  QAction* annual = options_->addAction(QStringLiteral("Display Annual Sun &Path"));
  annual->setCheckable(true);
  // A negative value marks the entry whose state is kept in displayFlags2 instead of displayFlags.
  annual->setData(-1);
  QObject::connect(annual, &QAction::triggered, options_, [this] { ToggleAnnualSunPath(); });
  // The check marks are read anew at each opening, since the flags are shared and can change
  // without this menu.
  QObject::connect(options_, &QMenu::aboutToShow, options_, [this] { UpdateMenu(); });
  // Into the Display menu, before the shadow range.
  if (QMenu* display = window_->findChild<QMenu*>("MenuDisplay")) {
    // If the shadow range entry is not found this stays null, and insertMenu then adds the options
    // at the end of the menu.
    QAction* before = nullptr;
    for (QAction* a : display->actions())
      if (a->text() == QStringLiteral("Display Shadow &Range")) before = a;
    display->insertMenu(before, options_);
  }
}

ShadowViewParts::~ShadowViewParts() {
  SketchLayers& layers = canvas_.sketch.layers;
  layers.shadows = nullptr;
  layers.zoneTemperatures = nullptr;
  layers.windRose = nullptr;
}

void ShadowViewParts::Redraw() {
  if (redraw_) redraw_();
}

void ShadowViewParts::UpdateMenu() {
  const ShadowSettings& s = TheShadowSettings();
  for (QAction* a : options_->actions()) {
    // Positive data is a displayFlags bit and negative data the annual path. The separator has no
    // data, which reads as 0, so it is passed over.
    const int flag = a->data().toInt();
    if (flag > 0) a->setChecked((s.displayFlags & flag) != 0);
    else if (flag < 0) a->setChecked((s.displayFlags2 & kShade2AnnualSunPath) != 0);
  }
}

// Draws the shadows first and the sun paths after them, so the paths lie on top. A result of 0
// takes the model out of the shadow mode and skips the paths.
int ShadowViewParts::DrawShadowLayer(int status) {
  ShadowSettings& s = TheShadowSettings();
  const int result = display_->Draw(status);
  if (result == 0) {
    program_.Model().displayMode = 0;
    return 0;
  }
  const UserSettings& u = program_.Settings();
  if (s.displayFlags2 & kShade2AnnualSunPath)
    sunPaths_->DrawInModelView(true, TColor(u.gridColour), TColor(u.selectedColour));
  if (s.displayFlags & kShadeDaySunPath) sunPaths_->DrawSunPathLines(0);
  return result;
}

int ShadowViewParts::DisplayShadows() {
  Model3DClass& m = program_.Model();
  ShadowSettings& s = TheShadowSettings();
  // Worked out before the kind is reset below, which would lose the difference. From shadows or
  // projections the command switches the display off; from rays or the profile it changes to plain
  // shadows, and a second call switches off.
  const bool shown = m.displayMode == kShadowsMode &&
                     (s.displayMode == kShadowModeShadows || s.displayMode == kShadowModeProjections);
  s.displayMode = kShadowModeShadows;
  return program_.Dispatcher().DoCommand(cmd::kDisplayMode, shown ? 0 : kShadowsMode);
}

// The first call for a kind shows it and gives 1; a second call for the same kind switches the
// shadow display off and gives the dispatcher's result.
int ShadowViewParts::ToggleKind(int kind) {
  Model3DClass& m = program_.Model();
  ShadowSettings& s = TheShadowSettings();
  // Brings the count into range before the rays are drawn: 2000 becomes 1025 and -3 becomes 0.
  if (kind == kShadowModeRays) s.rayReflections = std::clamp(s.rayReflections, 0, 1025);
  if (m.displayMode != kShadowsMode || s.displayMode != kind) {
    s.displayMode = kind;
    m.displayMode = kShadowsMode;
    Redraw();
    return 1;
  }
  // Back to plain shadows before switching off, so that the special kind is not still selected
  // when the shadow mode is next entered.
  s.displayMode = kShadowModeShadows;
  return program_.Dispatcher().DoCommand(cmd::kDisplayMode, 0);
}

int ShadowViewParts::PrevailingWinds() {
  WindRose& rose = TheWindRose();
  const bool southern = SunPosition.latitude < 0.0f;
  PrevailingWindsDialog dialog(
      rose, southern,
      [this] {
        std::string path;
        if (ShowFileDialog(path, 0, "Weather Files (*.wea)|*.wea|All Files (*.*)|*.*", 1, "Load Climate Data"))
          LoadWeatherFile(TheCurrentClimate(), path, 0, SunPosition, program_.Model());
      },
      window_);
  if (dialog.exec() != QDialog::Accepted) return 0;
  // Looked at after the dialog has closed, because its load button may have read a weather file
  // meanwhile.
  const CurrentClimate& climate = TheCurrentClimate();
  Model3DClass& m = program_.Model();
  if (!climate.IsLoaded())
    m.ShowMessage("No climate data is loaded: the wind rose shows every hour as calm. Load a weather file with "
                  "Climate Data... first.",
                  MessageSink::kButtonsOk, MessageSink::kIconInformation);
  m.ShowStatus("Scanning Wind Data", "Please wait...");
  rose.Calculate(climate.IsLoaded() ? &climate.data : nullptr);
  m.ShowStatus(nullptr, "");
  // The model's extents are copied, widened in place for the rose, and handed back to the canvas
  // before the view is set, so that the rose has room around the model.
  float lo[3] = {canvas_.canvas.view.modelMin.x, canvas_.canvas.view.modelMin.y, canvas_.canvas.view.modelMin.z};
  float hi[3] = {canvas_.canvas.view.modelMax.x, canvas_.canvas.view.modelMax.y, canvas_.canvas.view.modelMax.z};
  WindRose::WidenExtents(lo, hi);
  canvas_.canvas.SetMinExtents(lo[0], lo[1], lo[2]);
  canvas_.canvas.SetMaxExtents(hi[0], hi[1], hi[2]);
  canvas_.canvas.ViewKey(-99, 0);
  m.displayMode = kWindRoseMode;
  Redraw();
  return 1;
}

// Flips one bit. The two warnings come just on switching on, and the flag stays on after them. The
// redraw is needed only in the shadow mode, but the interface is told in any mode.
void ShadowViewParts::ToggleFlag(int flag) {
  Model3DClass& m = program_.Model();
  ShadowSettings& s = TheShadowSettings();
  s.displayFlags ^= flag;
  const bool on = (s.displayFlags & flag) != 0;
  if (flag == kShadeReflectionsOnly && on && m.CountObjects(0, kTagSolarReflector, -1) == 0)
    m.ShowMessage("There are no objects currently tagged as solar reflectors, so no reflections will appear.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
  if (flag == kShadeShadowsOnly && on && m.CountObjects(0, kTagShaded, -1) == 0)
    m.ShowMessage("There are no objects currently tagged as shaded surfaces so no shadows will appear.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
  if (m.displayMode == kShadowsMode) Redraw();
  m.UpdateInterface(kNotifyShadowOptions);
}

void ShadowViewParts::ToggleAnnualSunPath() {
  TheShadowSettings().displayFlags2 ^= kShade2AnnualSunPath;
  if (program_.Model().displayMode == kShadowsMode) Redraw();
}

int ShadowViewParts::DragSun(int x, int y, int mode) {
  const ShadowSettings& s = TheShadowSettings();
  if (program_.Model().displayMode != kShadowsMode) return 0;
  // This mode goes straight to the sun path, with no redraw or canvas update from here.
  if (mode == -2) return sunPaths_->DragSunToPoint(x, y, -2);
  // The opposite of the ctrlHeld test set in the constructor, and the two must stay so: here it
  // decides whether the lines moved on the canvas are enough or the whole view needs drawing.
  const bool xorLines = (s.displayFlags & kShadeDaySunPath) &&
                        !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  const int moved = sunPaths_->DragSunToPoint(x, y, mode);
  if (moved) {
    if (xorLines) canvas_.canvas.UpdateControl();
    else Redraw();
  }
  return moved;
}

// Does nothing outside the shadow mode, without the day's path, or when the loop is already in the
// wanted state. That last test keeps a repeated call from drawing or removing the loop twice.
void ShadowViewParts::ShowAnnualLoop(bool shown) {
  const ShadowSettings& s = TheShadowSettings();
  if (program_.Model().displayMode != kShadowsMode || !(s.displayFlags & kShadeDaySunPath)) return;
  const bool isShown = (s.displayFlags & kShadeAnnualLoopShown) != 0;
  if (shown == isShown) return;
  sunPaths_->DrawAnnualSunPath(shown ? 1 : 0);
  canvas_.canvas.UpdateControl();
}

// The bound functions hold a reference to `parts`, so it must live as long as the set can run
// them. They ignore the command's argument.
void BindShadowViewCommands(CommandSet& set, ShadowViewParts& parts) {
  set.Bind(cmd::kShadowDisplay, [&parts](int) { return Recorded(parts.DisplayShadows()); });
  set.Bind(cmd::kShadowRange, [&parts](int) { return Recorded(parts.ToggleKind(kShadowModeProfile)); });
  set.Bind(cmd::kSolarRays, [&parts](int) { return Recorded(parts.ToggleKind(kShadowModeRays)); });
  set.Bind(cmd::kSolarProjection, [&parts](int) { return Direct(parts.ToggleKind(kShadowModeProjections)); });
  set.Bind(cmd::kPrevailingWinds, [&parts](int) { return Recorded(parts.PrevailingWinds()); });
}

}  // namespace olx::app
