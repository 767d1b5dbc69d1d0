/*
 * Turns Qt events into view changes on the canvas or calls on the installed editor, and paints the
 * image the canvas holds. Right and middle drags and the wheel change the view and draw through
 * QuickRedraw; releasing the button, or the wheel timer running out, closes the gesture with
 * FullRedraw. The left button, plain moves and keys the navigation refuses go to the editor when
 * one is set. Both redraw paths steer moving_ and redrawClock_, from which InputPending tells the
 * sketch whether its pass has run too long.
 */
#include "canvas/widgets/model_canvas_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include "canvas/canvas3d.h"
#include "common/view_navigation.h"

ModelCanvasWidget::ModelCanvasWidget(Canvas3DClass& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  // Qt no longer clears the background with this attribute, so paintEvent has to cover the widget
  // itself, with black when there is no image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held and the editor would get no hovers.
  setMouseTracking(true);
  redrawTimer_.setSingleShot(true);
  redrawTimer_.setInterval(kFinalRedrawDelayMs);
  connect(&redrawTimer_, &QTimer::timeout, this, [this] {
    moving_ = false;
    FullRedraw();
  });
  canvas_.image = this;
  // A predicate the sketch already has is kept. The lambda captures this, so it must not outlive
  // the widget.
  if (canvas_.sketch && !canvas_.sketch->inputPending)
    canvas_.sketch->inputPending = [this] { return InputPending(); };
}

ModelCanvasWidget::~ModelCanvasWidget() {
  // Another widget may have registered on the canvas since; its registration must stay.
  if (canvas_.image == this) canvas_.image = nullptr;
  if (canvas_.sketch) canvas_.sketch->inputPending = nullptr;
}

// The clock runs from the start of the latest quick redraw, so during a gesture 24 ms gives false
// and 25 ms true.
bool ModelCanvasWidget::InputPending() const {
  return moving_ && redrawClock_.isValid() && redrawClock_.elapsed() >= kInputWaitingAfterMs;
}

void ModelCanvasWidget::QuickRedraw() {
  ++quickRedraws_;
  redrawClock_.start();
  canvas_.Redraw(0);
  Q_EMIT viewChanged();
}

void ModelCanvasWidget::FullRedraw(bool statusTexts) {
  ++fullRedraws_;
  // Done before drawing, so a full pass sees no waiting input even when a resize falls inside a
  // gesture.
  redrawClock_.invalidate();
  canvas_.Redraw(statusTexts ? 1 : -999);
  Q_EMIT viewChanged();
}

void ModelCanvasWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (canvas_.canvas && canvas_.canvas->Image()) {
    canvas_.canvas->Flush();
    p.drawImage(0, 0, *canvas_.canvas->Image());
  } else {
    p.fillRect(rect(), Qt::black);
  }
  // A one-pixel sunken frame over the picture's edge: shadow colour up the
  // left and along the top, highlight down the right and along the bottom.
  const int right = width() - 1, bottom = height() - 1;
  p.setPen(QPen(palette().color(QPalette::Dark), 1));
  p.drawLine(0, bottom, 0, 0);
  p.drawLine(0, 0, right, 0);
  p.setPen(QPen(palette().color(QPalette::Light), 1));
  p.drawLine(right, 0, right, bottom);
  p.drawLine(right, bottom, 0, bottom);
}

void ModelCanvasWidget::resizeEvent(QResizeEvent*) {
  canvas_.SetCanvasSize(width(), height());
  canvas_.FitView(canvas_.view.fillFactor > 0.0f ? canvas_.view.fillFactor : 0.95f, width(), height());
  FullRedraw(false);
}

void ModelCanvasWidget::mousePressEvent(QMouseEvent* e) {
  const int x = int(e->position().x()), y = int(e->position().y());
  if (e->button() == Qt::LeftButton) {
    if (editor_) editor_->MouseDown(e->button(), e->modifiers(), x, y);
    return;
  }
  if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
    navButton_ = e->button();
    canvas_.mouseState = e->button() == Qt::MiddleButton ? 4 : 2;
    canvas_.lastMouseX = x;
    canvas_.lastMouseY = y;
    // Lets the first move that really changes the view run the gesture's hooks, once.
    gestureStored_ = false;
    canvas_.DragView(x, y, 0);
  }
}

void ModelCanvasWidget::mouseMoveEvent(QMouseEvent* e) {
  const int x = int(e->position().x()), y = int(e->position().y());
  if (navButton_ != Qt::NoButton && (e->buttons() & navButton_)) {
    const auto before = canvas_.view;
    if (canvas_.DragView(x, y, 1)) {
      if (!gestureStored_) {
        // The history keeps the view from before the gesture.
        const auto after = canvas_.view;
        // The hooks run with the old view in place. If viewDragStarts reports a change, this
        // move's own shift is dropped and the drag goes on from the view it set.
        canvas_.view = before;
        const bool changed = viewDragStarts && viewDragStarts(navButton_, e->modifiers());
        if (beforeViewMoves) beforeViewMoves();
        if (!changed) canvas_.view = after;
      }
      gestureStored_ = true;
      moving_ = true;
      QuickRedraw();
    }
    return;
  }
  if (editor_) editor_->MouseMove(e->buttons(), e->modifiers(), x, y);
}

void ModelCanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
  const int x = int(e->position().x()), y = int(e->position().y());
  if (e->button() == navButton_ && navButton_ != Qt::NoButton) {
    // Read before the reset below, since it decides between the full redraw and the context menu.
    // A middle click without a drag leads to neither.
    const bool dragged = canvas_.dragged != 0;
    navButton_ = Qt::NoButton;
    canvas_.mouseState = 0;
    canvas_.dragged = 0;
    moving_ = false;
    if (dragged) FullRedraw();
    else if (e->button() == Qt::RightButton) Q_EMIT contextMenuRequested(x, y);
    return;
  }
  if (e->button() == Qt::LeftButton && editor_) editor_->MouseUp(e->button(), e->modifiers(), x, y);
}

void ModelCanvasWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && editor_) {
    // Qt sends the second press of a double click as this event: marked as
    // one to skip and handed on as that press, so the skip ends here and the
    // next click is taken again.
    editor_->DoubleClick();
    editor_->MouseDown(e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
    return;
  }
  // For the other buttons a double click is just another press, so a quick second one can start a
  // new drag.
  mousePressEvent(e);
}

void ModelCanvasWidget::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  // Steps closer than the timer's 100 ms form one gesture. With steps at 0, 60 and 200 ms the
  // second moves the timeout to 160 ms, so the third calls the hook again.
  if (!redrawTimer_.isActive() && beforeViewMoves) beforeViewMoves();  // a new wheel gesture
  canvas_.ViewKey(delta > 0 ? 10 : 11, 0);
  moving_ = true;
  QuickRedraw();
  // Each step restarts the wait: the full redraw comes once the wheel rests.
  redrawTimer_.start();
  e->accept();
}

void ModelCanvasWidget::keyPressEvent(QKeyEvent* e) {
  const int vk = VirtualKeyFromQt(e->key(), e->modifiers().testFlag(Qt::KeypadModifier));
  if (vk != 0 && canvas_.KeyNavigation(vk)) {
    Q_EMIT viewChanged();
    return;
  }
  // A key the editor does not use reaches QWidget, which ignores it so that the parent can have
  // it.
  if (editor_ && editor_->KeyDown(e->key(), e->modifiers())) return;
  QWidget::keyPressEvent(e);
}
