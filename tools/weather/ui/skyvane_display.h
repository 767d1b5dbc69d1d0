#pragma once
// How a display of the weather program plugs into its window. The window
// shows one display at a time on its graph canvas, chosen by the display
// code of the weather data (0 monthly, 1 hourly, 3 weekly grid, 4 wind, 5
// psychrometric chart, 6 solar position, 7 passive design). A display part
// draws the codes it owns, sets up their view, answers the canvas mouse and
// gives their context menu; it may also build the controls of one side
// panel, whose header then makes its display current. Parts are listed,
// one line each, in the part table (skyvane_parts.cpp); the display switch
// (display_switch.h) builds them once and routes the window's events to
// them.
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Draw3DClass;
class QMenu;
class QWidget;
class SidePanel;
class WeatherDataClass;
class WorkFeedback;

// Display codes.
inline constexpr int kDisplayMonthly = 0;
inline constexpr int kDisplayHourly = 1;
inline constexpr int kDisplayWeekly = 3;
inline constexpr int kDisplayWind = 4;
inline constexpr int kDisplayPsychrometric = 5;
inline constexpr int kDisplaySolar = 6;
inline constexpr int kDisplayPassive = 7;
inline constexpr int kDisplayCodes = 8;

// Mouse bits of the canvas: 1 picking with the left button, 2 a view drag
// (right button, or the left in 3-D displays), 4 a middle-button drag.
inline constexpr int kMousePicking = 1;
inline constexpr int kMouseDrag = 2;
inline constexpr int kMouseMiddleDrag = 4;

class SkyvaneDisplayPart;

// What a part reaches of the window.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  virtual WeatherDataClass& Weather() = 0;
  // The program's one drawing, attached to the graph canvas.
  virtual Draw3DClass& Drawing() = 0;
  virtual int CurrentCode() const = 0;
  // Makes a display current: its view set up and the canvas redrawn.
  virtual void MakeCurrent(int code) = 0;
  // Redraws the canvas from the current display, now.
  virtual void Redraw() = 0;
  // Redraws once the requests have stopped for four ticks of 100 ms.
  virtual void RequestDeferredRedraw() = 0;
  // Shows the canvas's picture again without redrawing it.
  virtual void Repaint() = 0;
  virtual void ShowStatus(const QString& text) = 0;
  // Progress bar and Esc of the window, for long work.
  virtual WorkFeedback& Feedback() = 0;
  // The main window (parent of dialogs and menus).
  virtual QWidget* Window() = 0;
  // A side panel by its object name ("PanelHourly"), or null.
  virtual SidePanel* Panel(const QString& name) = 0;
  // Opens a side panel as its header does, when it is closed.
  virtual void OpenPanel(const QString& name) = 0;
  // The application menu ("&Settings"), where parts add their items.
  virtual QMenu* ApplicationMenu() = 0;
  // Another installed part of a type, or null.
  template <typename T>
  T* Part() const {
    for (SkyvaneDisplayPart* part : Parts())
      if (T* found = dynamic_cast<T*>(part)) return found;
    return nullptr;
  }
  virtual std::vector<SkyvaneDisplayPart*> Parts() const = 0;
};

class SkyvaneDisplayPart {
 public:
  virtual ~SkyvaneDisplayPart() = default;

  // Whether the part draws a display code.
  virtual bool Draws(int code) const = 0;
  // The side panel (object name) the part fills and the display its
  // header makes current; none by default.
  virtual QString PanelName() const { return {}; }
  virtual int PanelDisplay() const { return -1; }
  // Fills the panel's body with the part's controls (called once, before
  // the window is shown).
  virtual void BuildPanel(SidePanel& /*panel*/) {}
  // Adds the part's items to the application menu (once).
  virtual void AddMenuItems(QMenu& /*menu*/) {}

  // Sets the drawing's view up for the code and lets the display prepare
  // itself (14.102's table of view set-ups).
  virtual void SetupView(int code) = 0;
  // Draws the code on the drawing (the canvas is cleared already).
  virtual void Draw(int code, Draw3DClass& d) = 0;
  // The light outline drawn while the view is dragged: the grid's dots.
  virtual void DrawOutline(int code, Draw3DClass& d);

  // The left button on the canvas: the mouse bits it starts (0 nothing,
  // kMousePicking for a pick that follows the pointer, kMouseDrag for a
  // view drag).
  virtual int LeftPress(int /*code*/, int /*x*/, int /*y*/) { return 0; }
  // The pointer moved while picking.
  virtual void PickMove(int /*code*/, int /*x*/, int /*y*/) {}
  // The button came up after a pick.
  virtual void PickEnd(int /*code*/) {}
  // The context menu of the code (the right button without a drag).
  virtual QMenu* ContextMenu(int /*code*/) { return nullptr; }

  // A new weather file replaced the data (recompute what depends on it).
  virtual void DataReplaced() {}
};

// The view of the flat displays: grid steps of 1000, the given maximum
// extents from the origin (set directly, without the extents-changed
// notification), margins in text heights (left, right, top, bottom), plan
// view fitted to the canvas.
struct Vector3D;
struct PlanMargins {
  float left = 1.0f, right = 2.0f, top = 1.0f, bottom = 1.0f;
};
void SetupPlanView(Draw3DClass& d, const Vector3D& maximum, bool equalScales, PlanMargins margins = {});

// A part's factory, as the part table lists it.
using SkyvanePartFactory = std::function<std::unique_ptr<SkyvaneDisplayPart>(DisplayHost&)>;
// The part table: every display of the weather program.
std::vector<SkyvanePartFactory> SkyvanePartTable();
