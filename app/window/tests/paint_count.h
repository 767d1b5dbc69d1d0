#pragma once
// Counts the paint events of the widgets it is installed on as an event
// filter: whether a change reaches the screen at once rather than at the
// next redraw for another reason.
#include <QEvent>
#include <QObject>

namespace olx::app::test_support {

struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace olx::app::test_support
