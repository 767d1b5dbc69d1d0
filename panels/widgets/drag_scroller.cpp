#include "panels/widgets/drag_scroller.h"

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

}  // namespace

void EnableDragScroll(QScrollArea* area) {
  if (!area || !area->widget() || area->property("dragScroll").toBool()) return;
  area->setProperty("dragScroll", true);
  area->widget()->installEventFilter(new DragScroller(area));
}
