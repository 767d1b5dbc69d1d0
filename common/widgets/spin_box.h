#pragma once
// The spin box: an up/down stepper drawn on a small widget of its own. One
// handler serves every box of the program; it turns clicks, held buttons and
// vertical drags into steps. A step calls the box's step handler, which
// changes its value by the handler's direction (+1 or -1). A held button
// steps again after 500 ms and then every 100 ms.
#include <QPointer>
#include <QWidget>

#include <functional>

#include "common/drawing.h"

class QTimer;

class SpinBox : public QWidget {
 public:
  explicit SpinBox(QWidget* parent = nullptr);

  // The box's step handler; sender is the box (click, drag) or the timer.
  std::function<void(QObject* sender)> onStep;
  // The mouse y of the last step, in the box's coordinates.
  int tag = 0;
  // Drawn flat and inset in the face colour, as on a panel of its parent's colour.
  bool parentColour = false;

  DrawCanvas& Canvas() { return canvas_; }
  // The picture as it is shown.
  QImage Picture();

  QSize sizeHint() const override { return QSize(15, 20); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DrawCanvas canvas_{15, 20};
};

class SpinBoxHandler {
 public:
  SpinBoxHandler();

  // The main window's repeat timer (not owned); its timeouts become ticks.
  void SetRepeatTimer(QTimer* timer);
  // Forgets the timer (and any press) when it is the repeat timer: its
  // owner is going away.
  void ReleaseRepeatTimer(QTimer* timer);

  void Paint(QObject* sender);
  void MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void TimerTick(QObject* sender);
  void DrawBox(SpinBox* box);
  // halves: bit 1 the upper, bit 2 the lower half.
  void DrawBevel(SpinBox* box, int halves, int pressed);

  int direction = 0;  // +1 up, -1 down, 0 idle; read by the step handlers
  QPointer<SpinBox> pressedBox;
  QTimer* repeatTimer = nullptr;

  // What the handler asks of the system; tests put their own here.
  std::function<bool()> leftButtonDown;
  std::function<int()> cursorScreenY;  // from the top of the screen
  std::function<int()> screenHeight;

 private:
  void Step(SpinBox* box, QObject* sender);
  bool ticking_ = false;
  QMetaObject::Connection timerConnection_;
};

// The one handler of the program.
SpinBoxHandler& SharedSpinBoxHandler();

// A named 15 x 20 spin box whose steps call step with the handler's
// direction (+1 up, -1 down).
SpinBox* MakeStepSpinBox(const char* name, QWidget* parent, std::function<void(int direction)> step);

constexpr int kSpinFirstRepeatMs = 500;
constexpr int kSpinRepeatMs = 100;
