#pragma once
// The shadow display of the model view in the main window: shadows, the
// shadow range, solar rays and projections drawn under the model (display
// mode 1), the day's sun path and the annual loop in XOR with the sun drag,
// the 3-D annual sun path, zone temperatures (mode 9) and the wind rose
// (mode 5) with the prevailing-winds dialog; and the Display menu's
// "Shadow &Options" (the twelve shadow flags and the annual sun path), the
// side panel's Shadow Settings page, and the view from the sun.
#include <functional>
#include <memory>

#include <QMetaObject>

class ModelCanvas;
class QMainWindow;
class QMenu;
class QWidget;
class QAction;
class ShadowDisplay;
class ShadowSettingsPage;
class SunPathView;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class ShadowViewParts {
 public:
  ShadowViewParts(ProgramInterface& program, WindowInterface& window);
  ~ShadowViewParts();
  ShadowViewParts(const ShadowViewParts&) = delete;
  ShadowViewParts& operator=(const ShadowViewParts&) = delete;

  // Plain shadows (8050): on, or back to the model when shown already.
  int DisplayShadows();
  // The shadow range (1), solar rays (2) and projection (3) kinds: shown,
  // or back to the model when that kind is shown already.
  int ToggleKind(int kind);
  // The prevailing-winds dialog; on OK the rose is calculated and shown.
  int PrevailingWinds();
  // A shadow flag or the annual sun path toggled as the menu does it.
  void ToggleFlag(int flag);
  void ToggleAnnualSunPath();
  // The view from the sun switched on or off (the page's button and the
  // Calculate menu's item); its help in context-help mode.
  void ToggleSunView();
  // Moving the view by hand (a drag, the arrow keys, another view kind)
  // leaves the view from the sun; true when it was on.
  bool LeaveSunView();
  // Looks at the model from the sun's position (8053); in perspective and
  // fitted (9023) when `perspective`.
  int LookFromSun(bool perspective);
  // The Shadow Settings page (made once, owned by its parent when placed)
  // and its refresh from the settings.
  ShadowSettingsPage* SettingsPage(QWidget* parent);
  void RefreshPage();
  // Enter in the shadow range or solar-ray boxes of the page.
  void RangeEntered();
  void RaysEntered();
  void SetDaylightSaving(bool on);
  bool SunViewOn() const;
  // The user settings' options word put back or read again: the stored
  // flags take it (the passing ones, the annual loop drawn and the view
  // from the sun, stay as they are) and the page and menu show it.
  void TakeStoredFlags();
  // The Calculate menu's "&View From Sun Pos" item.
  QAction* SunViewAction() const { return sunViewAction_; }

  // The sun under (mode -2) or dragged to the pixel.
  int DragSun(int x, int y, int mode);
  // Shift held or released over the shadow display: the annual loop.
  void ShowAnnualLoop(bool shown);

  QMenu* OptionsMenu() const { return options_; }
  ShadowDisplay& Display() { return *display_; }
  SunPathView& SunPaths() { return *sunPaths_; }

 private:
  int DrawShadowLayer(int status);
  // In context-help mode a click on an option shows the page's help
  // instead of changing it; true then.
  bool HelpInstead();
  void Redraw();
  void UpdateMenu();
  void SunPathSwitched(bool on);
  void ReadRangeBoxes();
  void ReadRayBoxes();
  void FlagsChanged();

  ProgramInterface& program_;
  ModelCanvas& canvas_;
  QMainWindow* window_;
  std::function<void()> redraw_;
  std::unique_ptr<ShadowDisplay> display_;
  std::unique_ptr<SunPathView> sunPaths_;
  QMenu* options_ = nullptr;
  QAction* sunViewAction_ = nullptr;
  ShadowSettingsPage* page_ = nullptr;
  int32_t pageFlags_ = 0, pageFlags2_ = 0;  // the flags the page last showed
  QMetaObject::Connection pageGone_;
  float keptEyeDistance_ = 0.0f;  // the view's while it is seen from the sun
};

void BindShadowViewCommands(CommandSet& set, ShadowViewParts& parts);

}  // namespace olx::app
