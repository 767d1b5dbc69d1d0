#pragma once
// Turns the mouse wheel one notch towards the user over the middle of a
// widget, the event sent straight to it as the platform delivers a turn.
#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QWheelEvent>
#include <QWidget>

namespace olx::app::test_support {

inline void TurnWheelOver(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
}

}  // namespace olx::app::test_support
