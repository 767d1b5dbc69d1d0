#include "app/window/side_panel_tabs.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace olx::app {

namespace {

// Half the usual space beside a tab's caption.
class CompactTabStyle : public QProxyStyle {
 public:
  // Over the application's own style (the default base would be the desktop's).
  CompactTabStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? value / 2 : value;
  }
};

// Widens the dock after each change of the window's size, once the layout
// has settled.
class TabsWatch : public QObject {
 public:
  TabsWatch(QMainWindow* window, QDockWidget* dock, QTabWidget* pages)
      : QObject(dock), watched_(window), window_(window), dock_(dock), pages_(pages) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared as a plain object: during the window's own destruction its
    // events arrive when it is no longer a QMainWindow.
    if (watched == watched_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
      QTimer::singleShot(0, this, [this] { Fit(); });
    return false;
  }

 private:
  void Fit() {
    if (!window_ || !dock_ || !pages_ || !dock_->isVisible() || dock_->isFloating()) return;
    QTabBar* bar = pages_->tabBar();
    const int width = dock_->width();
    int wanted = PanelWidthForTabs(width, bar->width(), bar->sizeHint().width(), window_->width());
    if (wanted > width) {
      if (!widened_) natural_ = width;
      widened_ = true;
    } else if (widened_ && std::abs(width - set_) <= 2) {
      // Widened here and left so by the user: it gives the width back as the
      // window narrows, down to what it had.
      wanted = std::max(natural_, std::min(width, int(window_->width() * kPanelTabsShare)));
      widened_ = wanted > natural_;
    }
    if (wanted == width) return;
    window_->resizeDocks({dock_}, {wanted}, Qt::Horizontal);
    set_ = wanted;
  }
  const QObject* watched_;
  QPointer<QMainWindow> window_;
  QPointer<QDockWidget> dock_;
  QPointer<QTabWidget> pages_;
  bool widened_ = false;
  int natural_ = 0;  // the width before it was widened
  int set_ = -1;     // the width it was given
};

}  // namespace

int PanelWidthForTabs(int dockWidth, int barWidth, int barWanted, int windowWidth) {
  if (barWanted <= barWidth) return dockWidth;
  const int whole = dockWidth + (barWanted - barWidth);
  return std::max(dockWidth, std::min(whole, int(windowWidth * kPanelTabsShare)));
}

void KeepPanelTabsWhole(QMainWindow* window, QDockWidget* dock, QTabWidget* pages) {
  if (!window || !dock || !pages) return;
  auto* style = new CompactTabStyle;
  style->setParent(pages->tabBar());
  pages->tabBar()->setStyle(style);
  new TabsWatch(window, dock, pages);
}

}  // namespace olx::app
