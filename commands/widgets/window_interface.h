#pragma once
// What a subsystem's window parts may ask of the main window: the frame
// (parent of their dialogs, home of their docks and menus), the model
// canvas with its drawing hooks and editing cursor, the side panel's pages,
// the pick list, and the hooks the window calls when the view is moved by
// hand or the sun is dragged. The main window implements it; a part's
// installation entry takes it beside the program interface.
#include <functional>
#include <vector>

#include <QString>
#include <Qt>

class EditCursorClass;
class ModelCanvas;
class QDockWidget;
class QMainWindow;
class QMenu;
class QWidget;

namespace olx::app {

// Hooks of the window's own event handling that one part answers; each may
// be empty.
struct WindowHooks {
  // The sun under (mode -2) or dragged to the canvas pixel.
  std::function<int(int x, int y, int mode)> dragSun;
  // The view is turned or moved by hand (a drag, the arrow keys, another
  // view kind): true when that left the view from the sun.
  std::function<bool()> viewMovedByHand;
  // Shift held or released over the canvas.
  std::function<void(bool held)> shiftHeld;
  // Whether the view is taken from the sun (the menus' check mark).
  std::function<bool()> sunViewOn;
  // Enter in the command entry box while the roof tool's rectangle is up.
  std::function<void()> createRoof;
  // The user settings were put back (an undone Preferences step) or read
  // again (a new model): the shadow display takes their options word.
  std::function<void()> settingsRestored;
};

class WindowInterface {
 public:
  virtual ~WindowInterface() = default;

  // The main window: the parent of a part's dialogs and docks.
  virtual QMainWindow* Frame() = 0;
  // A menu of the menu bar or below it, by its object name ("MenuDisplay");
  // null when there is none.
  virtual QMenu* MenuNamed(const QString& name) const = 0;
  virtual void AddDock(QDockWidget* dock, Qt::DockWidgetArea area) = 0;

  // The model canvas (its layer and sketch hooks draw a part's results) and
  // its editing cursor; redraws it and its widget.
  virtual ModelCanvas& Canvas() = 0;
  virtual EditCursorClass& Cursor() = 0;
  virtual void RedrawCanvas() = 0;

  // Places a page among the side panel's pages by its number (3 Shadow
  // Settings, 4 Analysis Grid, 5 Rays and Particles, ...); the panel owns it.
  virtual void InstallPanelPage(int page, QWidget* widget, const QString& tab, const QString& title) = 0;
  // Makes a page current; 0 when it is not there.
  virtual int ShowPanelPage(int page) = 0;
  // The zones chosen in the zone manager list (the current zone when none).
  virtual std::vector<int> SelectedZones() = 0;

  // The pick list: zones 0, materials 1 (start: the element type shown, -1
  // all), schedules 2 (start: the value chosen); the index, -1 when
  // cancelled, -999 when a schedule was cleared.
  virtual int PickFromList(int kind, int start) = 0;
  // Gives the command entry box the keyboard, when it is shown.
  virtual void FocusCommandEntry() = 0;

  virtual WindowHooks& Hooks() = 0;

  // Shows the tool bar's button of a tool started by a part (the roof
  // rectangle from its page) pressed, as a click on it does, so that the
  // window's record of the running tool agrees with the bars: 5010 the
  // transform button, 6019 the child-object button, 0 (or a command without
  // a button) the select button.
  virtual void PressToolButton(int command) { (void)command; }

  // Every side-panel page written anew from the model and its settings.
  virtual void UpdateInfoDisplay() {}
  // While the model settings dialog waits for the user: its latitude and
  // longitude edits and its time-zone choice show the position (degrees; the
  // meridian 15 an hour, east positive), which the dialog applies when it is
  // accepted. False when the dialog is not shown.
  virtual bool ShowSiteInSettingsDialog(float latitude, float longitude, float meridian) {
    (void)latitude, (void)longitude, (void)meridian;
    return false;
  }
};

}  // namespace olx::app
