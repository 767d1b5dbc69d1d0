#pragma once
// The weather program's display switch: the one drawing on the graph
// canvas, the display parts of the part table, the choice of display by the
// side panels' headers (exclusive panels), the canvas mouse (picks, view
// drags, context menus), the deferred redraw, and the button panel's zoom,
// fit, copy (SVG or bitmap) and print.
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/draw3d.h"
#include "common/work_feedback.h"
#include "tools/weather/ui/skyvane_display.h"

class DrawingImage;
class QMenu;
class QPrinter;
class QTimer;
class QToolButton;
class QWidget;
class SidePanel;
class WeatherDataClass;

// The program's drawing: its redraw clears the canvas and draws the
// current display.
class SkyvaneDrawing : public Draw3DClass {
 public:
  std::function<void(Draw3DClass&)> drawCurrent;
  void Redraw(int full) override;
};

class DisplaySwitch : public QObject, public DisplayHost {
  Q_OBJECT

 public:
  DisplaySwitch(WeatherDataClass& weather, QWidget* window, QWidget* canvasParent);
  ~DisplaySwitch() override;

  DrawingImage* Canvas() const { return canvas_; }
  // The small panel of zoom in, fit, zoom out and copy buttons.
  QWidget* ButtonPanel() const { return buttons_; }

  // A panel was made: the part that owns it fills it (true), and its header
  // is wired to open it exclusively and make its display current.
  bool BuildPanel(SidePanel& panel);
  void AddPanel(SidePanel* panel);
  void AddMenuItems();

  // Zoom in (10), fit (-99) or out (11), then redraw.
  void ViewKey(int code);
  // "As &Metafile" (SVG and bitmap) or "As &Bitmap" to the clipboard.
  bool CopyToClipboard(bool vector);
  // Prints the drawing on the printer (or the window's picture with
  // `window` set); false when nothing was printed.
  bool PrintTo(QPrinter* printer, bool window = false);
  // The print dialog, then PrintTo.
  void Print();
  // A new weather file: the parts recompute, then the canvas is redrawn.
  void DataReplaced();
  // The canvas picture as last drawn.
  QImage Picture() const;
  // How the window's status line and progress bar are reached.
  std::function<void(const QString&)> status;
  std::function<void(float)> progress;  // 0..1, negative hides
  std::function<SidePanel*(const QString&)> findPanel;
  std::function<void(const QString&)> openPanel;
  QMenu* applicationMenu = nullptr;

  // The canvas mouse (14.102), reachable for tests.
  void MousePress(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseRelease(Qt::MouseButton button, int x, int y);
  // The context menu last opened on the canvas (tests close it).
  QMenu* LastContextMenu() const { return lastMenu_; }

  // DisplayHost
  WeatherDataClass& Weather() override { return weather_; }
  Draw3DClass& Drawing() override { return drawing_; }
  int CurrentCode() const override;
  void MakeCurrent(int code) override;
  void Redraw() override;
  void RequestDeferredRedraw() override;
  void Repaint() override;
  void ShowStatus(const QString& text) override;
  WorkFeedback& Feedback() override { return feedback_; }
  QWidget* Window() override { return window_; }
  SidePanel* Panel(const QString& name) override;
  void OpenPanel(const QString& name) override;
  QMenu* ApplicationMenu() override { return applicationMenu; }
  std::vector<SkyvaneDisplayPart*> Parts() const override;

 private:
  SkyvaneDisplayPart* PartOf(int code) const;
  void Resized();
  void HeaderClicked(SidePanel* panel, bool open);
  void DrawCurrent(Draw3DClass& d);

  WeatherDataClass& weather_;
  QWidget* window_;
  SkyvaneDrawing drawing_;
  DrawingImage* canvas_ = nullptr;
  QWidget* buttons_ = nullptr;
  QTimer* timer_ = nullptr;
  int ticks_ = 0;
  WorkFeedback feedback_;
  std::vector<std::unique_ptr<SkyvaneDisplayPart>> parts_;
  std::vector<SidePanel*> panels_;
  QMenu* lastMenu_ = nullptr;
  bool drawing_now_ = false;
  bool redrawAgain_ = false;
};
