/*
 * Turns presses, vertical drags and timer ticks on small up/down boxes into calls of each box's
 * step function, and draws the boxes. Mouse and resize events go to one shared handler, which
 * keeps the pressed box and the direction and draws into the box's canvas; the paint event only
 * copies that canvas to the screen. A press starts the repeat timer, a drag step stops it, and a
 * release or a tick that finds the button up ends the press. With no repeat timer set, clicks and
 * drags still step but nothing repeats.
 */
#include "common/widgets/spin_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <utility>

#include "common/escape.h"

namespace {

TColor PaletteColour(const QWidget* w, QPalette::ColorRole role) { return FromQRgb(w->palette().color(role).rgb()); }

// Steps run with click-through allowed, so that a step handler that polls
// for Esc does not swallow the button's release.
class ClickThrough {
 public:
  // The former value is put back rather than 0, so a scope nested in another, as when a step
  // handler pumps events and a further step runs, leaves the outer permission in place.
  ClickThrough() : previous_(ClickThroughAllowed) { ClickThroughAllowed = 1; }
  ~ClickThrough() { ClickThroughAllowed = previous_; }

 private:
  int previous_;
};

}  // namespace

// ---------------------------------------------------------------- SpinBox

SpinBox::SpinBox(QWidget* parent) : QWidget(parent) {
  // Qt skips erasing the background, which holds because the canvas is kept at the widget's size
  // and paintEvent covers it all.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(15, 20);
}

// Returns a deep copy, so later drawing on the canvas does not change a picture already taken.
QImage SpinBox::Picture() {
  canvas_.Flush();
  return canvas_.Image()->copy();
}

void SpinBox::paintEvent(QPaintEvent*) {
  canvas_.Flush();
  QPainter p(this);
  p.drawImage(0, 0, *canvas_.Image());
}

void SpinBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The canvas takes the new size before the handler draws, since DrawBox lays everything out from
  // the widget's width and height.
  canvas_.Resize(width(), height());
  SharedSpinBoxHandler().Paint(this);
}

void SpinBox::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  SharedSpinBoxHandler().MouseDown(this, e->button(), e->modifiers(), p.x(), p.y());
}

void SpinBox::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  SharedSpinBoxHandler().MouseMove(this, e->modifiers(), p.x(), p.y());
}

void SpinBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  SharedSpinBoxHandler().MouseUp(this, e->button(), e->modifiers(), p.x(), p.y());
}

// ---------------------------------------------------------------- handler

SpinBoxHandler& SharedSpinBoxHandler() {
  static SpinBoxHandler handler;
  return handler;
}

SpinBox* MakeStepSpinBox(const char* name, QWidget* parent, std::function<void(int direction)> step) {
  auto* box = new SpinBox(parent);
  box->setObjectName(name);
  box->setFixedSize(15, 20);
  // The direction is read when the step runs, not when the box is made, so one function serves
  // both halves. An empty step function is allowed and does nothing.
  box->onStep = [step = std::move(step)](QObject*) {
    if (step) step(SharedSpinBoxHandler().direction);
  };
  return box;
}

SpinBoxHandler::SpinBoxHandler() {
  leftButtonDown = [] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); };
  cursorScreenY = [] {
    const QPoint p = QCursor::pos();
    const QScreen* s = QGuiApplication::screenAt(p);
    // Counting from the screen's own top lets the edge test in MouseMove work on every screen: on
    // one whose top lies at 1080, a cursor at 1080 gives 0.
    return s ? p.y() - s->geometry().top() : p.y();
  };
  screenHeight = [] {
    const QScreen* s = QGuiApplication::screenAt(QCursor::pos());
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
  };
}

void SpinBoxHandler::SetRepeatTimer(QTimer* timer) {
  // Dropping the old connection first keeps one tick per timeout, even when the same timer is set
  // twice.
  if (timerConnection_) QObject::disconnect(timerConnection_);
  repeatTimer = timer;
  if (timer) {
    timerConnection_ = QObject::connect(timer, &QTimer::timeout, timer, [this, timer] { TimerTick(timer); });
  }
}

void SpinBoxHandler::ReleaseRepeatTimer(QTimer* timer) {
  // A window that gives up a timer no longer in use must not cut off the one set since.
  if (!timer || timer != repeatTimer) return;
  SetRepeatTimer(nullptr);
  pressedBox = nullptr;
  direction = 0;
}

void SpinBoxHandler::Step(SpinBox* box, QObject* sender) {
  if (!box || !box->onStep) return;
  ClickThrough allowed;
  box->onStep(sender);
}

void SpinBoxHandler::Paint(QObject* sender) {
  if (auto* box = dynamic_cast<SpinBox*>(sender)) DrawBox(box);
}

void SpinBoxHandler::MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int, int y) {
  auto* box = dynamic_cast<SpinBox*>(sender);
  if (button != Qt::LeftButton || !box) return;
  // The middle row belongs to the lower half: a height of 20 gives 10, so y 9 steps up and y 10
  // steps down.
  const int middle = box->height() / 2;
  const bool upper = y < middle;
  DrawBevel(box, upper ? 1 : 2, 1);
  pressedBox = box;
  // Must be set before the step, because step functions read the direction from the handler.
  direction = upper ? 1 : -1;
  Step(box, box);  // a click steps at once
  box->tag = y;
  if (repeatTimer) {
    // The timer starts after the click's step has returned, so a slow step does not use up the
    // first wait.
    repeatTimer->setInterval(kSpinFirstRepeatMs);
    repeatTimer->start();
  }
}

void SpinBoxHandler::MouseMove(QObject* sender, Qt::KeyboardModifiers, int, int y) {
  SpinBox* box = pressedBox;
  if (!box || direction == 0 || !dynamic_cast<SpinBox*>(sender)) return;
  const int screenY = cursorScreenY();
  const bool atTop = screenY == 0;
  // The last two rows count as the bottom: 998 and 999 on a screen 1000 high.
  const bool atBottom = screenY >= screenHeight() - 2;
  // Against an edge of the screen every move steps; elsewhere every 6 pixels.
  if (!atTop && !atBottom && std::abs(y - box->tag) <= 5) return;
  // Only the first step of a drag finds the timer running; it shows both halves pressed.
  if (repeatTimer && repeatTimer->isActive()) DrawBevel(box, 3, 1);
  if (repeatTimer) repeatTimer->stop();  // a drag ends the repeat
  if (atTop) direction = 1;
  else if (atBottom) direction = -1;
  else direction = y < box->tag ? 1 : -1;
  // The next six pixels count from here: after a press at 20, a move to 13 steps up and a move
  // back to 19 steps down.
  box->tag = y;
  Step(box, box);
}

void SpinBoxHandler::MouseUp(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (repeatTimer) {
    direction = 0;
    repeatTimer->stop();
    repeatTimer->setInterval(kSpinFirstRepeatMs);
    pressedBox = nullptr;
  }
  Paint(sender);
}

void SpinBoxHandler::TimerTick(QObject* sender) {
  if (ticking_) return;  // a step handler that pumps events must not tick again inside
  ticking_ = true;
  {
    // The step comes before the button is checked, so a button let go outside the box still gives
    // one last step.
    ClickThrough allowed;
    if (pressedBox && pressedBox->onStep) pressedBox->onStep(sender);
    if (repeatTimer && sender == repeatTimer) repeatTimer->setInterval(kSpinRepeatMs);
  }
  ticking_ = false;
  // The release may have happened anywhere, even outside the box.
  if (repeatTimer && !leftButtonDown()) {
    direction = 0;
    repeatTimer->stop();
    // The box is redrawn before pressedBox is cleared, as that pointer is what names it.
    Paint(pressedBox);
    repeatTimer->setInterval(kSpinFirstRepeatMs);
    pressedBox = nullptr;
  }
}

void SpinBoxHandler::DrawBox(SpinBox* box) {
  if (!box) return;
  DrawCanvas& c = box->Canvas();
  const int right = box->width(), bottom = box->height();
  const int centre = right / 2;
  c.pen.mode = pmCopy;
  c.pen.style = psSolid;
  c.pen.width = 1;
  c.brush.style = bsSolid;
  c.brush.colour = PaletteColour(box, QPalette::Button);
  if (box->parentColour) {
    c.pen.colour = PaletteColour(box, QPalette::Dark);
    c.FillRect(0, 0, right, bottom);
    c.MoveTo(0, bottom - 2);
    c.LineTo(0, 0);
    c.LineTo(right - 1, 0);
    c.pen.colour = PaletteColour(box, QPalette::Light);
    c.LineTo(right - 1, bottom - 1);
    c.LineTo(0, bottom - 1);
  } else {
    c.pen.colour = PaletteColour(box, QPalette::Shadow);
    c.Rectangle(0, 0, right, bottom);
  }
  const TColor text = PaletteColour(box, QPalette::ButtonText);
  c.pen.colour = text;
  // For a 15 x 20 box the centre is 7: the upper tip is at row 5 with its base on row 6, the lower
  // tip at row 15 with its base on row 14.
  c.SetPixel(centre, 5, text);
  c.MoveTo(centre - 1, 6);
  c.LineTo(centre + 2, 6);
  c.SetPixel(centre, bottom - 5, text);
  c.MoveTo(centre - 1, bottom - 6);
  c.LineTo(centre + 2, bottom - 6);
  DrawBevel(box, 3, 0);
}

void SpinBoxHandler::DrawBevel(SpinBox* box, int halves, int pressed) {
  if (!box) return;
  DrawCanvas& c = box->Canvas();
  const int right = box->width(), bottom = box->height();
  const int middle = bottom / 2;
  const TColor shadow = PaletteColour(box, QPalette::Dark);
  const TColor light = PaletteColour(box, QPalette::Light);
  // The first colour goes to the left and top edges, the second to the right and bottom; swapping
  // them makes a half look sunken.
  const TColor first = pressed ? shadow : light;
  const TColor second = pressed ? light : shadow;
  c.pen.mode = pmCopy;
  c.pen.style = psSolid;
  c.pen.width = 1;
  if (halves & 1) {
    c.pen.colour = first;
    c.MoveTo(1, middle - 1);
    c.LineTo(1, 1);
    c.LineTo(right - 2, 1);
    c.pen.colour = second;
    c.LineTo(right - 2, middle - 1);
    c.LineTo(1, middle - 1);
  }
  // For a height of 20 the upper frame spans rows 1 to 9 and the lower one rows 11 to 18, leaving
  // row 10 between them.
  if (halves & 2) {
    c.pen.colour = first;
    c.MoveTo(1, bottom - 2);
    c.LineTo(1, middle + 1);
    c.LineTo(right - 2, middle + 1);
    c.pen.colour = second;
    c.LineTo(right - 2, bottom - 2);
    c.LineTo(1, bottom - 2);
  }
  box->update();
}
