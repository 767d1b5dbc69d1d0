/*
 * Connects the shadow display to the model view: the constructor hangs drawing callbacks on the
 * sketch's layers and fills the menus, and the destructor takes the shadow callbacks off again.
 * Commands, menu clicks and events of the settings page change the shared shadow settings or the
 * model's display mode, then ask for a redraw that comes back through the shadow layer. The
 * settings, the sun position and the wind rose live outside this class, so other code can change
 * them between two calls. The menu and the page are therefore filled from the settings when shown,
 * and the shadow layer compares the flags with those the page last had. Flag changes made here are
 * also copied to the user settings.
 */
#include "analysis/solar/ui/shadow_view_parts.h"

#include <QAction>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_display.h"
#include "analysis/solar/shadow_options.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/sun_path_view.h"
#include "analysis/solar/ui/options_dialog_run.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/wind_rose.h"
#include "analysis/solar/wind_rose_drawing.h"
#include "analysis/solar/zone_temperature_display.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/status_progress.h"
#include "commands/user_settings.h"
#include "commands/widgets/window_interface.h"
#include "analysis/solar/ui/shadow_settings_page.h"
#include "canvas/model_canvas.h"
#include "canvas/model_sketch.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "common/sun_position.h"
#include "model/model3d.h"

namespace olx::app {

namespace {

// Values of the model's displayMode. Mode 0 is the plain model, to which the toggles and a shadow
// drawing with a zero result go back.
constexpr int kShadowsMode = 1;
constexpr int kWindRoseMode = 5;
constexpr int kZoneTemperatureMode = 9;
constexpr int kNotifyShadowOptions = 209;
constexpr int kShadowPanelPage = 3;  // the side panel's Shadow Settings page

// One checkable row of the options menu: its label, with & before the shortcut letter, and the
// displayFlags bit it switches.
struct FlagItem {
  const char* text;
  int flag;
};
// The order here is the order in the menu. Every flag has to be a positive number, because
// UpdateMenu tells the rows apart by sign: above zero a flag, below zero the annual path, zero the
// separator.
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

// The program, the canvas and the window are held by reference, the window inside redraw_, so they
// must outlive this object.
ShadowViewParts::ShadowViewParts(ProgramInterface& program, WindowInterface& window)
    : program_(program),
      canvas_(window.Canvas()),
      window_(window.Frame()),
      redraw_([&window] { window.RedrawCanvas(); }) {
  ShadowSettings& s = TheShadowSettings();
  // The two bits masked out describe what the view shows at this moment, so they start cleared
  // whatever the stored word holds. With the loop bit wrongly set, the first ShowAnnualLoop(true)
  // would take the loop as drawn already and do nothing.
  s.displayFlags = program_.Settings().shadowOptions & ~(kShadeAnnualLoopShown | kShadeSunView);
  Model3DClass& m = program_.Model();
  display_ = std::make_unique<ShadowDisplay>(m, canvas_.canvas, SunPosition, s);
  display_->escape = [] { return CheckForEscape() != 0; };
  display_->engine = &program_.Analysis();
  display_->progress = [&m](float f) { m.SetProgress(f); };
  // An empty text is passed on as null, the same form that ends the wind scan's message below.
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
  layers.shadows = [this](int status) { return DrawShadowLayer(status); };
  layers.zoneTemperatures = [this] {
    // With comfort results on the shown grid, the grid's comfort follows
    // the clock instead (worked out and drawn with the grid).
    if (TheGrid.header.shownInViews && TheGrid.Title() == "Thermal Comfort") return 1;
    DrawZoneTemperatures(program_.Model(), canvas_.canvas, SunPosition.hour);
    return 1;
  };
  // The text is gathered afresh at each drawing, so a new climate, north angle or colour shows at
  // the next redraw without being pushed here.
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
    // Written as "not above zero" so that a maximum that is not a number also leads to a new scan.
    if (!(rose.maximum > 0.0f)) {
      // Not worked out since the last climate: scan it now, saying so.
      Model3DClass& m = program_.Model();
      m.SetProgress(-1.0f);
      m.ShowStatus("Scanning Wind Data", "Please wait...");
      rose.Calculate(climate.IsLoaded() ? &climate.data : nullptr);
      m.ShowStatus(nullptr, "");
    }
    DrawWindRose(rose, canvas_.canvas, text);
  };
  // Filled in only when empty, so a source set earlier is kept. The lambda captures nothing, which
  // is why the destructor can leave it in place.
  if (!layers.northAngle) layers.northAngle = [] { return SunPosition.northAngle; };
  // The sketch says so on the status bar when only the selection casts.
  layers.selectedCastShadowsOnly = [] { return (TheShadowSettings().displayFlags & kShadeSelectedOnly) != 0; };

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
  // The annual path is a bit of displayFlags2, so no displayFlags value can stand for it; the
  // negative number marks the row for UpdateMenu.
  annual->setData(-1);
  QObject::connect(annual, &QAction::triggered, options_, [this] { ToggleAnnualSunPath(); });
  // The ticks are set again at each opening, since the page, a script or restored settings can
  // change the flags while the menu is closed.
  QObject::connect(options_, &QMenu::aboutToShow, options_, [this] { UpdateMenu(); });
  // Into the Display menu, before the shadow range.
  if (QMenu* display = window_->findChild<QMenu*>("MenuDisplay")) {
    // Stays null when no item has exactly that text, ampersand included; Qt then adds the submenu
    // at the end.
    QAction* before = nullptr;
    for (QAction* a : display->actions())
      if (a->text() == QStringLiteral("Display Shadow &Range")) before = a;
    display->insertMenu(before, options_);
  }
  // "&View From Sun Pos" in the Calculate menu, after Extrude Towards Sun.
  sunViewAction_ = new QAction(QStringLiteral("&View From Sun Pos"), window_);
  sunViewAction_->setObjectName("MenuCalculateSunView");
  sunViewAction_->setCheckable(true);
  QObject::connect(sunViewAction_, &QAction::triggered, window_, [this] { ToggleSunView(); });
  if (QMenu* calculate = window_->findChild<QMenu*>("MenuCalculate")) {
    // Qt inserts before a given action, so the item following Extrude Towards Sun is looked for:
    // with Extrude at index 4 of 6 items, that is items[5]. If Extrude is last or absent this
    // stays null and the action goes to the end.
    QAction* after = nullptr;
    const QList<QAction*> items = calculate->actions();
    for (int i = 0; i < items.size(); ++i)
      if (items[i]->property("command").toInt() == cmd::kExtrudeTowardsSun && i + 1 < items.size()) after = items[i + 1];
    calculate->insertAction(after, sunViewAction_);
  }
}

ShadowViewParts::~ShadowViewParts() {
  // The page may outlive this object, and both its destroyed handler and its host callbacks
  // capture this object, so they are cut before the members go.
  QObject::disconnect(pageGone_);
  if (page_) page_->ClearHost();
  SketchLayers& layers = canvas_.sketch.layers;
  layers.shadows = nullptr;
  layers.zoneTemperatures = nullptr;
  layers.windRose = nullptr;
  layers.selectedCastShadowsOnly = nullptr;
}

void ShadowViewParts::Redraw() {
  if (redraw_) redraw_();
}

// The separator carries no data, which reads as 0 and passes both tests untouched. setChecked does
// not emit triggered, so setting the ticks here does not toggle the flags again.
void ShadowViewParts::UpdateMenu() {
  const ShadowSettings& s = TheShadowSettings();
  for (QAction* a : options_->actions()) {
    const int flag = a->data().toInt();
    if (flag > 0) a->setChecked((s.displayFlags & flag) != 0);
    else if (flag < 0) a->setChecked((s.displayFlags2 & kShade2AnnualSunPath) != 0);
  }
}

int ShadowViewParts::DrawShadowLayer(int status) {
  ShadowSettings& s = TheShadowSettings();
  // Flags set elsewhere (a script, a peer) show on the page before its
  // boxes can be clicked against them.
  if (page_ && (s.displayFlags != pageFlags_ || s.displayFlags2 != pageFlags2_)) RefreshPage();
  // Remembered before drawing, because Draw can change displayMode; the fall-back test below
  // compares the kind asked for with the kind left behind.
  const int kind = s.displayMode;
  const int result = display_->Draw(status);
  // Nothing more is drawn on a zero result: the model goes back to mode 0 and the sun paths are
  // skipped.
  if (result == 0) {
    program_.Model().displayMode = 0;
    return 0;
  }
  // A projection with nothing to project, or rays with no reflector, said so
  // and went back to the shadows: they are drawn at once, not left to the
  // next change of the view (this drawing showed neither).
  const bool fellBack = s.displayMode == kShadowModeShadows &&
                        (kind == kShadowModeProjections || (kind == kShadowModeRays && display_->reflectorsCounted == 0));
  // The zero timer lets this drawing finish before the next one starts. The lambda holds its own
  // copy of redraw_, and the window as context drops the call if the window goes first. It does
  // not repeat itself: the next drawing starts with the shadows kind, so fellBack is false.
  if (fellBack && window_) QTimer::singleShot(0, window_, [redraw = redraw_] { if (redraw) redraw(); });
  const UserSettings& u = program_.Settings();
  // The day paths and hour lines follow the diagram's own annual flag (its
  // "Display &Annual Sun Path"); the ground circle and scale always show.
  if (s.displayFlags2 & kShade2AnnualSunPath)
    sunPaths_->DrawInModelView((TheSunPathDiagram().flags & kSunPathAnnual) != 0, TColor(u.gridColour),
                               TColor(u.selectedColour));
  if (s.displayFlags & kShadeDaySunPath) sunPaths_->DrawSunPathLines(0);
  return result;
}

// Projections count as shown here too, so the command leads from them to the plain model. From the
// range or the rays it leads to plain shadows instead: shown is false, the kind becomes shadows
// and the command gets mode 1.
int ShadowViewParts::DisplayShadows() {
  Model3DClass& m = program_.Model();
  ShadowSettings& s = TheShadowSettings();
  const bool shown = m.displayMode == kShadowsMode &&
                     (s.displayMode == kShadowModeShadows || s.displayMode == kShadowModeProjections);
  s.displayMode = kShadowModeShadows;
  return program_.Dispatcher().DoCommand(cmd::kDisplayMode, shown ? 0 : kShadowsMode);
}

// Returns 1 when the kind is put on show, otherwise the dispatcher's result for going back to mode
// 0.
int ShadowViewParts::ToggleKind(int kind) {
  Model3DClass& m = program_.Model();
  ShadowSettings& s = TheShadowSettings();
  // Needed when there is no page, as ReadRayBoxes then returns without touching the count: 2000
  // becomes 1025 and -3 becomes 0.
  if (kind == kShadowModeRays) s.rayReflections = std::clamp(s.rayReflections, 0, 1025);
  // The range and the rays take what the page's boxes hold.
  if (kind == kShadowModeProfile) ReadRangeBoxes();
  if (kind == kShadowModeRays) ReadRayBoxes();
  // The boxes were read before this test, so typed values reach the settings even when the call
  // switches the display off.
  if (m.displayMode != kShadowsMode || s.displayMode != kind) {
    s.displayMode = kind;
    m.displayMode = kShadowsMode;
    Redraw();
    return 1;
  }
  // Reset so that the next display of mode 1 starts with plain shadows rather than the kind just
  // left.
  s.displayMode = kShadowModeShadows;
  return program_.Dispatcher().DoCommand(cmd::kDisplayMode, 0);
}

int ShadowViewParts::PrevailingWinds() {
  WindRose& rose = TheWindRose();
  // A latitude of exactly 0 counts as northern.
  const bool southern = SunPosition.latitude < 0.0f;
  PrevailingWindsDialog dialog(
      rose, southern,
      // The program's own climate loading: its file dialog, the question
      // about the site, the labels and the folder it remembers.
      [this] { program_.Dispatcher().DoCommand(cmd::kSelectWeatherFile, 0); },
      window_);
  dialog.SetHelp(HelpTopicShower(program_));
  // Cancelling leaves the rose uncalculated and the display mode as it was, though a weather file
  // loaded from inside the dialog stays loaded.
  if (!ConfirmOptions(dialog, program_.Messages(), "Prevailing Winds")) return 0;
  // Asked for after the dialog has closed, since the dialog itself can load another climate.
  const CurrentClimate& climate = TheCurrentClimate();
  Model3DClass& m = program_.Model();
  if (!climate.IsLoaded())
    m.ShowMessage("No climate data is loaded: the wind rose shows every hour as calm. Load a weather file with "
                  "Climate Data... first.",
                  MessageSink::kButtonsOk, MessageSink::kIconInformation);
  m.ShowStatus("Scanning Wind Data", "Please wait...");
  rose.Calculate(climate.IsLoaded() ? &climate.data : nullptr);
  m.ShowStatus(nullptr, "");
  // The rose's room is made around the model's own extents, worked out
  // afresh: widening the view as it is would widen it again at every OK.
  UpdateCanvasExtents(m, canvas_.canvas, &canvas_.background);
  // WidenExtents changes the two corners in place, so it works on copies, which are then handed to
  // the canvas as its new extents.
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

// The toggles call this before they change a setting. The refresh then still finds the old value
// and can put back a box that the click has already turned.
bool ShadowViewParts::HelpInstead() {
  if (!program_.Dispatcher().ContextHelpMode()) return false;
  program_.Dispatcher().DoCommand(cmd::kPanelHelp, kShadowPanelPage);
  RefreshPage();  // the clicked box shows the option as it still is
  return true;
}

// Serves the menu and the page alike. The flag should be a single bit: the XOR flips it, and `on`
// tells the new state, so 5 with flag 4 gives 1 and off.
void ShadowViewParts::ToggleFlag(int flag) {
  if (HelpInstead()) return;
  Model3DClass& m = program_.Model();
  ShadowSettings& s = TheShadowSettings();
  s.displayFlags ^= flag;
  const bool on = (s.displayFlags & flag) != 0;
  // This and the next warning come only when the flag goes on, and they do not undo it: the flag
  // stays set, ready for objects tagged later.
  if (flag == kShadeReflectionsOnly && on && m.CountObjects(0, kTagSolarReflector, -1) == 0)
    m.ShowMessage("There are no objects currently tagged as solar reflectors, so no reflections will appear.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
  if (flag == kShadeShadowsOnly && on && m.CountObjects(0, kTagShaded, -1) == 0)
    m.ShowMessage("There are no objects currently tagged as shaded surfaces so no shadows will appear.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
  // The day's path may need the view fitted again, so it goes through SunPathSwitched, which makes
  // its own test of the display mode and redraws.
  if (flag == kShadeDaySunPath) SunPathSwitched(on);
  else if (m.displayMode == kShadowsMode) Redraw();
  // Stored before the notification, so whoever answers it finds the user settings already up to
  // date.
  FlagsChanged();
  m.UpdateInterface(kNotifyShadowOptions);
}

void ShadowViewParts::ToggleAnnualSunPath() {
  if (HelpInstead()) return;
  ShadowSettings& s = TheShadowSettings();
  s.displayFlags2 ^= kShade2AnnualSunPath;
  SunPathSwitched((s.displayFlags2 & kShade2AnnualSunPath) != 0);
  FlagsChanged();
}

// In other display modes the switch is just remembered in the flags; neither the fit nor the
// drawing changes.
void ShadowViewParts::SunPathSwitched(bool on) {
  if (program_.Model().displayMode != kShadowsMode) return;
  // A sun path needs room round the model; without one the model fills the view again.
  if (const std::optional<float> fit = SunPathFitFactor(on, TheShadowSettings())) {
    // Reached only when a factor is returned; an empty result keeps the present fit, and the
    // redraw below follows either way.
    canvas_.canvas.view.fillFactor = *fit;
    canvas_.canvas.ViewKey(-99, 0);
  }
  Redraw();
}

void ShadowViewParts::FlagsChanged() {
  // Kept between runs as the stored user setting is written.
  program_.Settings().shadowOptions = StoredShadowFlags(TheShadowSettings().displayFlags);
  RefreshPage();
}

void ShadowViewParts::TakeStoredFlags() {
  constexpr int32_t passing = kShadeAnnualLoopShown | kShadeSunView;
  ShadowSettings& s = TheShadowSettings();
  // Each bit comes from one side only. If the stored word has outlines and the sun view set while
  // the view is not from the sun, outlines come on and the sun view stays off.
  s.displayFlags = (program_.Settings().shadowOptions & ~passing) | (s.displayFlags & passing);
  RefreshPage();
}

bool ShadowViewParts::SunViewOn() const { return (TheShadowSettings().displayFlags & kShadeSunView) != 0; }

void ShadowViewParts::ToggleSunView() {
  // In help mode the command is sent with the flag untouched, so asking for help does not switch
  // the view.
  if (program_.Dispatcher().ContextHelpMode()) {
    program_.Dispatcher().DoCommand(cmd::kViewFromSun, 0);
    return;
  }
  ShadowSettings& s = TheShadowSettings();
  s.displayFlags ^= kShadeSunView;
  ViewRecord& v = canvas_.canvas.view;
  if (s.displayFlags & kShadeSunView) {
    // Must be kept before the command runs, because LookFromSun overwrites it: a distance of 1200
    // is kept, becomes 5000 in the sun view and returns to 1200 on leaving.
    keptEyeDistance_ = v.eyeDistance;
    program_.Dispatcher().DoCommand(cmd::kViewFromSun, 0);
  } else {
    // Zero means that no distance was kept, and the view's own is left alone.
    if (keptEyeDistance_ > 0.0f) v.eyeDistance = keptEyeDistance_;
    canvas_.canvas.ViewKey(-99, 0);
    Redraw();
  }
  // The page alone is refreshed; the user settings are not written, as the sun view is a passing
  // state.
  RefreshPage();
}

bool ShadowViewParts::LeaveSunView() {
  // Help mode is refused here because ToggleSunView would then send the help request and leave the
  // flag on, and true would be a wrong answer.
  if (!SunViewOn() || program_.Dispatcher().ContextHelpMode()) return false;
  ToggleSunView();
  return true;
}

int ShadowViewParts::LookFromSun(bool perspective) {
  ViewRecord& v = canvas_.canvas.view;
  // The height is set to 0, so the view is aimed at the ground below or above the view's own
  // target.
  const Vector3D target{v.target.x, v.target.y, 0.0f};
  const float diagonal = Distance3D(v.modelMin, v.modelMax);
  Vector3D eye;
  // The eye serves to give a direction: the angles are taken from it and the distance is set
  // separately. The fallback of 1 keeps the eye apart from the target when the extents have no
  // size, since two equal points have no angle between them.
  SunPosition.PointTowardsSun(&eye, target.x, target.y, target.z, diagonal > 0.0f ? diagonal : 1.0f);
  // The view's angles have the opposite sign to those measured from target to eye: an elevation of
  // 35 becomes a tilt of -35.
  v.tilt = -AngleOfElevation(target, eye);
  v.azimuth = -AngleInPlan(target, eye);
  v.eyeDistance = 5000.0f;
  if (perspective) canvas_.canvas.ViewKey(kPerspective, 0);
  else canvas_.canvas.ViewKey(22, 0);
  Redraw();
  return 1;
}

// The parent counts only when a page is made; later calls return the same page whatever they pass.
ShadowSettingsPage* ShadowViewParts::SettingsPage(QWidget* parent) {
  if (page_) return page_;
  ShadowSettingsPageHost h;
  h.toggleFlag = [this](int flag) { ToggleFlag(flag); };
  h.toggleAnnualSunPath = [this] { ToggleAnnualSunPath(); };
  h.toggleSunView = [this] { ToggleSunView(); };
  h.daylightSaving = [this](bool on) { SetDaylightSaving(on); };
  h.rangeEntered = [this] { RangeEntered(); };
  h.raysEntered = [this] { RaysEntered(); };
  h.shown = [this] { RefreshPage(); };
  h.runTagCommand = [this](int command, int argument) { return program_.Dispatcher().DoCommand(command, argument); };
  h.selectedCount = [this] { return int(program_.Model().selectedCount); };
  page_ = new ShadowSettingsPage(std::move(h), parent);
  // Clears the pointer when the page's owner deletes it, so RefreshPage does nothing and the next
  // SettingsPage call makes a new page.
  pageGone_ = QObject::connect(page_, &QObject::destroyed, options_, [this] { page_ = nullptr; });
  RefreshPage();
  return page_;
}

void ShadowViewParts::RefreshPage() {
  if (!page_) return;
  const ShadowSettings& s = TheShadowSettings();
  ShadowSettingsPageState st;
  // The flags are noted as they are shown, which is how DrawShadowLayer recognises changes made
  // elsewhere.
  st.displayFlags = pageFlags_ = s.displayFlags;
  st.displayFlags2 = pageFlags2_ = s.displayFlags2;
  st.daylightSaving = SunPosition.daylightSaving != 0;
  st.rangeStart = QString::fromLatin1(SunPosition.GetTimeText(s.profileStart, 0));
  st.rangeStop = QString::fromLatin1(SunPosition.GetTimeText(s.profileStop, 0));
  // The step is shown multiplied by 60 and without decimals: 0.25 reads as 15.
  st.rangeStep = QString::asprintf("%0.0f", double(s.profileStep) * 60.0);
  st.raySpacing = QString::fromStdString(FormatLengthText(GlobalLengthUnits, s.reflectorSpacing)).trimmed();
  st.rayBounces = QString::asprintf("%d", s.rayReflections);
  page_->Show(st);
}

// When the range is not on show the entry just stays in the boxes; ToggleKind reads it when the
// range is next switched.
void ShadowViewParts::RangeEntered() {
  const ShadowSettings& s = TheShadowSettings();
  if (program_.Model().displayMode != kShadowsMode || s.displayMode != kShadowModeProfile) return;
  ReadRangeBoxes();
  Redraw();
}

void ShadowViewParts::ReadRangeBoxes() {
  if (!page_) return;
  ShadowSettings& s = TheShadowSettings();
  // The converted texts are temporaries that last until this call ends, so the pointers are good
  // for the call alone.
  ReadShadowRange(s, page_->RangeStart()->text().toLatin1().constData(),
                  page_->RangeStop()->text().toLatin1().constData(), page_->RangeStep()->text().toLatin1().constData());
  // The boxes are written back from the settings, so they show the values in use rather than what
  // was typed.
  page_->RangeStart()->setText(QString::fromLatin1(SunPosition.GetTimeText(s.profileStart, 0)));
  page_->RangeStop()->setText(QString::fromLatin1(SunPosition.GetTimeText(s.profileStop, 0)));
  page_->RangeStep()->setText(QString::asprintf("%0.0f", double(s.profileStep) * 60.0));
}

void ShadowViewParts::RaysEntered() {
  const ShadowSettings& s = TheShadowSettings();
  if (program_.Model().displayMode != kShadowsMode || s.displayMode != kShadowModeRays) return;
  ReadRayBoxes();
  Redraw();
}

void ShadowViewParts::ReadRayBoxes() {
  // Without a page the spacing and the bounces stay as the settings have them.
  if (!page_) return;
  ShadowSettings& s = TheShadowSettings();
  const float spacing = ParseLengthText(GlobalLengthUnits, page_->RaySpacing()->text().toLatin1().toStdString());
  // Typed through the evaluator like every number: "2+1" is 3.
  ReadSolarRays(s, spacing, double(ReadControlNumber(page_->RayBounces())));
  page_->RaySpacing()->setText(QString::fromStdString(FormatLengthText(GlobalLengthUnits, s.reflectorSpacing)).trimmed());
  page_->RayBounces()->setText(QString::asprintf("%d", s.rayReflections));
}

void ShadowViewParts::SetDaylightSaving(bool on) {
  if (HelpInstead()) return;
  // Applies in every display mode; the redraw below is limited to the two modes drawn for the
  // clock's hour.
  SunPosition.SetDaylightSaving(on ? 1 : 0);
  const int mode = program_.Model().displayMode;
  if (mode == kShadowsMode || mode == kZoneTemperatureMode) {
    // The hour is passed back as it stands after the switch, so the sun is set again under the new
    // daylight saving before the redraw.
    SunPosition.SetHour(SunPosition.hour);
    Redraw();
  }
}

int ShadowViewParts::DragSun(int x, int y, int mode) {
  const ShadowSettings& s = TheShadowSettings();
  if (program_.Model().displayMode != kShadowsMode) return 0;
  // Asks what lies under the pixel without moving the sun, so no redraw follows.
  if (mode == -2) return sunPaths_->DragSunToPoint(x, y, -2);
  // The reverse of the ctrlHeld test given to sunPaths_ in the constructor; the two must stay in
  // step. When true, the drag has already redrawn its lines on the canvas and updating the control
  // is enough; otherwise the whole view is drawn again.
  const bool xorLines = (s.displayFlags & kShadeDaySunPath) &&
                        !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  const int moved = sunPaths_->DragSunToPoint(x, y, mode);
  if (moved) {
    if (xorLines) canvas_.canvas.UpdateControl();
    else Redraw();
  }
  return moved;
}

void ShadowViewParts::ShowAnnualLoop(bool shown) {
  const ShadowSettings& s = TheShadowSettings();
  if (program_.Model().displayMode != kShadowsMode || !(s.displayFlags & kShadeDaySunPath)) return;
  const bool isShown = (s.displayFlags & kShadeAnnualLoopShown) != 0;
  // The loop is drawn in XOR, so a second drawing would erase it. A repeated call with the same
  // state, as from a key held down, must therefore do nothing.
  if (shown == isShown) return;
  sunPaths_->DrawAnnualSunPath(shown ? 1 : 0);
  canvas_.canvas.UpdateControl();
}

// The handlers hold the parts by reference, so the parts must still exist whenever one of these
// commands is run.
void BindShadowViewCommands(CommandSet& set, ShadowViewParts& parts) {
  set.Bind(cmd::kShadowDisplay, [&parts](int) { return Recorded(parts.DisplayShadows()); });
  set.Bind(cmd::kShadowRange, [&parts](int) { return Recorded(parts.ToggleKind(kShadowModeProfile)); });
  set.Bind(cmd::kSolarRays, [&parts](int) { return Recorded(parts.ToggleKind(kShadowModeRays)); });
  set.Bind(cmd::kSolarProjection, [&parts](int) { return Direct(parts.ToggleKind(kShadowModeProjections)); });
  set.Bind(cmd::kPrevailingWinds, [&parts](int) { return Recorded(parts.PrevailingWinds()); });
  set.Bind(cmd::kSolarView, [&parts](int) { return Direct(parts.LookFromSun(false)); });
  // ToggleSunView comes through here when it switches the sun view on. Running the command
  // directly turns the view without setting the sun-view flag.
  set.Bind(cmd::kViewFromSun, [&parts](int) { return Direct(parts.LookFromSun(true)); });
}

}  // namespace olx::app
