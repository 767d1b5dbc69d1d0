#include "panels/widgets/drag_scroller.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "panels/drag_scroll.h"

namespace {

class DragScroller : public QObject {
 public:
  explicit DragScroller(QScrollArea* area) : QObject(area), area_(area) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != area_->widget()) return false;
    QScrollBar* bar = area_->verticalScrollBar();
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) return false;
        rule_.offset = -bar->value();  // the wheel or the bar may have moved it meanwhile
        rule_.Press(int(m->globalPosition().y()) + 1);
        return true;
      }
      case QEvent::MouseMove: {
        if (rule_.pressY == 0) return false;
        auto* m = static_cast<QMouseEvent*>(event);
        if (!(m->buttons() & Qt::LeftButton)) {
          rule_.Release();
          return false;
        }
        if (rule_.Move(int(m->globalPosition().y()) + 1, area_->widget()->height()) != 0) {
          bar->setValue(-rule_.offset);
          rule_.offset = -bar->value();
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (rule_.pressY == 0) return false;
        rule_.Release();
        return true;
      default:
        return false;
    }
  }

 private:
  QScrollArea* area_;
  DragScroll rule_;
};

// Wheel events over an unfocused list or number box of the pages are passed
// on to the boxes' parents, the page's scroll area among them.
class WheelGuard : public QObject {
 public:
  explicit WheelGuard(QWidget* pages) : QObject(pages), pages_(pages) {}

  static bool IsField(QObject* o) { return qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o); }
  // A click or Tab gives such a box the focus, the wheel does not (the
  // platform would focus it before any filter sees the wheel).
  static void TakeFocusByClickOnly(QWidget* w) {
    if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
  }
  void GuardExisting() {
    for (QWidget* w : pages_->findChildren<QWidget*>())
      if (IsField(w)) TakeFocusByClickOnly(w);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::Wheel && t != QEvent::Polish) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !IsField(w) || !pages_->isAncestorOf(w)) return false;
    if (t == QEvent::Polish) {
      TakeFocusByClickOnly(w);
      return false;
    }
    if (w->hasFocus()) return false;
    event->ignore();  // passed on to the parents: the page scrolls
    return true;
  }

 private:
  QWidget* pages_;
};

}  // namespace

void KeepWheelForFocusedFields(QWidget* pages) {
  if (!pages) return;
  // Called again once a page is added: its boxes may have been polished
  // before they were on the pages, so the polish did not reach the guard.
  if (auto* guard = static_cast<WheelGuard*>(pages->findChild<QObject*>("WheelGuard", Qt::FindDirectChildrenOnly))) {
    guard->GuardExisting();
    return;
  }
  auto* guard = new WheelGuard(pages);
  guard->setObjectName("WheelGuard");
  guard->GuardExisting();
  qApp->installEventFilter(guard);
}

void EnableDragScroll(QScrollArea* area) {
  if (!area || !area->widget() || area->property("dragScroll").toBool()) return;
  area->setProperty("dragScroll", true);
  area->widget()->installEventFilter(new DragScroller(area));
}
